#pragma once

#include "DomainRecords.h"

#include <QDialog>

class QCheckBox;
class QLayout;
class QPushButton;
class QTableWidget;
class Tdm;

/// The "Budget File Manager": lists the registered budget files and lets
/// the user add, edit, remove (after a question), mark the default and open
/// one; "Close" and the window's close box leave it without opening any.
class TfmBudgetFileManager : public QDialog
{
    Q_OBJECT

public:
    explicit TfmBudgetFileManager(Tdm& module, QWidget* parent = nullptr);

    /// Runs the manager modally with the row of `select` selected (found by
    /// file name; nullptr or not listed: the first row). Gives the entry of the
    /// selected row when the user chose "Open selected", else nullptr.
    static TBudgetFile* ShowFileManager(Tdm& module, const TBudgetFile* select, QWidget* parent = nullptr);

    /// The entry of the selected row, or nullptr.
    TBudgetFile* SelectedFile() const;
    /// Lists the registry again and selects `select`'s row (found by file
    /// name), else the first; then updates the default check box.
    void RefreshList(const TBudgetFile* select);

private:
    void CreateFileList();
    QLayout* CreateListRow();
    QLayout* CreateBottomRow();
    void UpdateDefaultBox();
    void btAddClick();
    void btEditClick();
    void btDeleteClick();
    void cbMarkDefaultClick(bool checked);
    void lvFilesDblClick();

    Tdm& m_module;
    QTableWidget* m_lvFiles;
    QPushButton* m_btAdd;
    QPushButton* m_btEdit;
    QPushButton* m_btDelete;
    QCheckBox* m_cbMarkDefault;
};
