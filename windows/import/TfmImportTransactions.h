#pragma once

#include "DomainRecords.h"
#include "TImportStore.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLayout;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFileNameEdit;

/// Writes the lines the user keeps (TImportStore::WriteLines in the program).
using TImportWriter = std::function<TImportWriteResult(const std::vector<TTransaction*>& lines)>;

/// "Import Transactions": the lines of a bank or credit card statement, each
/// with a check box, to be written as transactions on Proceed.
///
/// Lines already in the budget are grey and unchecked, and so are lines that
/// look like a stored transaction under another bank id and payments to a
/// credit card; a tip says why. Each line gets a category from the right-click
/// menu, the transaction editor (double click) or a learned pattern; with
/// "Learn" ticked, every category given by hand is learned for lines with the
/// same notes. The rows own their lines; nothing but learned patterns is
/// written before Proceed.
class TfmImportTransactions : public QDialog
{
    Q_OBJECT

public:
    explicit TfmImportTransactions(QWidget* parent = nullptr);
    ~TfmImportTransactions() override;

    void SetWriter(TImportWriter writer) { m_writer = std::move(writer); }

    /// Replaces the list with the lines of the statement `fileName`. A file
    /// that cannot be read or holds no statement leaves the list empty and
    /// says why in the window; an empty name loads nothing.
    void LoadFile(const QString& fileName);
    /// Removes every row with its line.
    void ClearLines();
    /// Gives every line without a category the category of the first learned
    /// pattern its notes match.
    void ApplyPatterns();
    /// Gives the selected line category `catid`, learns it and applies the
    /// patterns to the other lines.
    void SetLineCategory(int catid);
    /// Fills `menu` with the categories by name and "Add New Category".
    void BuildCategoryMenu(QMenu& menu);
    /// Writes the checked lines with the writer; gives how many were written.
    /// A line that cannot be written is reported; the lines before it stay
    /// written and are no longer checked, so that a second run writes the rest.
    int ProcessChecked();
    /// How many lines this window has written.
    int Written() const { return m_written; }

    /// The line a row shows, or nullptr.
    TTransaction* Line(const QTreeWidgetItem* item) const;

    TFileNameEdit* edFileName = nullptr;
    QPushButton* btReadFile = nullptr;
    /// Where a long load is, and why a file gave no lines.
    QLabel* laStatus = nullptr;
    QTreeWidget* lvImport = nullptr;
    QCheckBox* ckSelectAll = nullptr;
    QCheckBox* ckLearn = nullptr;
    QPushButton* btPatterns = nullptr;
    QPushButton* btProceed = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QWidget* CreateFilePanel();
    QWidget* CreateLineList();
    QLayout* CreateBottomRow();
    void AddLine(std::unique_ptr<TTransaction> line, const TLineReview& review);
    void ShowLine(QTreeWidgetItem* item);
    void LearnFromLine(const TTransaction& line);
    void edFileNameAfterDialog();
    void ckSelectAllClick(bool checked);
    void lvImportDblClick(QTreeWidgetItem* item);
    void pmCategoryPopup(const QPoint& position);
    void AddCategoryItemClick();
    void btPatternsClick();
    void btProceedClick();
    void ShowStatus(const QString& text, bool failure);
    void WatchWheel(QWidget* widget);

    TImportWriter m_writer;
    bool m_firstActivation = true;
    bool m_loading = false;
    int m_written = 0;
};

/// Shows the import window over `parent` and lets the user write statement
/// lines with `writer`; gives how many lines were written (0 on Cancel).
int ImportStatement(QWidget* parent, const TImportWriter& writer);
