#pragma once

#include "TBudgetFileDialogs.h"

class Tdm;

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TFileNameEdit;

/// The dialog that asks where a budget file is, under which alias it is
/// registered and whether to create it, use it as it is or restore it from a
/// backup copy. It serves the first run, and adding and editing an entry of
/// the file manager.
class TfmWelcome : public QDialog
{
    Q_OBJECT

public:
    /// The dialog for `mode` over the registry of `module`; `file` is the
    /// entry added or edited, which the checks for taken names skip.
    TfmWelcome(Tdm& module, TBudgetFile& file, TWelcomeMode mode, QWidget* parent = nullptr);

    /// Runs the dialog modally, starting with `backupFileName` in the backup
    /// edit. On Proceed it writes the trimmed file name and alias into `file`
    /// and the backup edit's text into `backupFileName`, and gives the choice;
    /// on cancel it gives TWelcomeChoice::None and changes neither.
    static TWelcomeChoice ShowWelcomeDialog(Tdm& module, TBudgetFile& file, QString& backupFileName, TWelcomeMode mode,
                                            QWidget* parent = nullptr);

    TWelcomeChoice Choice() const { return m_choice; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateChoices(QVBoxLayout& layout);
    void CreateFields(QVBoxLayout& layout);
    void CreateButtons(QVBoxLayout& layout);
    void rbCreateClick();
    void rbUseClick();
    void rbRestoreClick();
    void btProceedClick();
    /// What keeps the dialog from closing with the user's input, in words
    /// for the user; empty when nothing does.
    QString InputProblem() const;
    /// The database edit's text as a full file name (trimmed; empty stays empty).
    static QString DatabaseFileName(const QString& text);
    void ShowBackup(bool visible);

    Tdm& m_module;
    TBudgetFile& m_file;
    TWelcomeMode m_mode;
    TWelcomeChoice m_choice = TWelcomeChoice::None;
    QRadioButton* m_rbCreate;
    QRadioButton* m_rbUse;
    QRadioButton* m_rbRestore;
    QLabel* m_laBackup;
    TFileNameEdit* m_edBackup;
    TFileNameEdit* m_edDatabase;
    QLineEdit* m_edAlias;
    QPushButton* m_btProceed = nullptr;
    QPushButton* m_btExit = nullptr;
};
