#pragma once

#include "TBackups.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;
class Tdm;

/// "Restore from backup": the backup copies of the open budget file, newest
/// first, each with its date, size, number of transactions, last
/// transaction's date and whether it passes the engine's integrity check, as
/// read from the copy itself. "Other file..." chooses any file instead.
class TfmRestoreBackup : public QDialog
{
    Q_OBJECT

public:
    /// The list over `copies` (as given by TBackups::BackupCopies), each read
    /// with the open file's password before it shows.
    TfmRestoreBackup(Tdm& module, const QList<TBackupCopy>& copies, QWidget* parent = nullptr);

    /// Runs the list modally; true with the chosen copy, or the other file
    /// chosen, in `fileName`.
    static bool ChooseBackup(Tdm& module, const QList<TBackupCopy>& copies, QWidget* parent, QString& fileName);
    /// The open-file dialog for a copy to restore, starting in the backup
    /// folder; true with the chosen file in `fileName`.
    static bool ChooseOtherFile(Tdm& module, QWidget* parent, QString& fileName);

    /// The copy of `row` as read.
    const TBackupCopy& Copy(int row) const { return m_copies.at(row); }
    QString ChosenFile() const { return m_chosen; }

    QTreeWidget* lvCopies;
    QPushButton* btRestore;
    QPushButton* btCheck;
    QPushButton* btOther;
    QPushButton* btCancel = nullptr;

private:
    /// Reads every copy, with progress; the user may stop it.
    void ReadCopies();
    void ShowCopy(int row);
    /// Sizes the list's columns to their titles and texts.
    void FitColumns();
    void UpdateButtons();
    void btRestoreClick();
    void btCheckClick();
    void btOtherClick();

    Tdm& m_module;
    QList<TBackupCopy> m_copies;
    QString m_chosen;
};
