#include "TBudgetFiles.h"

#include "FileOps.h"
#include "TBudgetConnection.h"
#include "TBudgetFileRegistry.h"
#include "TFileMaintenance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <exception>
#include <optional>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
// Why the file at `path` cannot be registered as a budget file, judged
// without its password and without writing; empty when it can.
QString RegistrationProblem(const QString& path)
{
    if (const QString missing = TBudgetConnection::MissingFileReason(path); !missing.isEmpty())
        return missing;
    // An empty file is offered to become a budget when it is opened.
    if (QFileInfo(path).size() == 0)
        return {};
    TDbConnection probe;
    try {
        probe.Open(path, {});
        const QString foreign = TBudgetConnection::ForeignDatabaseReason(probe);
        if (!foreign.isEmpty())
            return QCoreApplication::translate("TBudgetFiles", "The file \"%1\" is not a budget file: %2")
                .arg(Native(path), foreign);
    } catch (const TDbError& error) {
        // A protected file is judged when it is opened with its password.
        if (!TDbConnection::IsWrongPasswordError(error, path))
            return error.Message();
    }
    return {};
}

} // namespace

TBudgetFile* TBudgetFiles::ChooseStartupFile()
{
    const QString defaultName = m_registry.DefaultFileName();
    m_registry.LoadBudgetFiles();

    if (!defaultName.isEmpty()) {
        if (!QFileInfo(defaultName).isFile()) {
            m_connection.Dialogs().ShowError(
                QCoreApplication::translate("TBudgetFiles", "The default budget file \"%1\" does not exist.")
                    .arg(Native(defaultName)));
        } else if (TBudgetFile* registered = m_registry.FindFileByName(defaultName)) {
            return registered;
        } else {
            // Only a file that opens is registered.
            const TBudgetFile found{defaultName, m_registry.DefaultAlias()};
            if (TBudgetFile* file = RegisterOpened(found))
                return file;
        }
    }

    if (!m_registry.BudgetFiles.IsEmpty())
        return ShowFileManager(nullptr);
    return ChooseFirstRunFile();
}

void TBudgetFiles::MakeDefaultWhenNone()
{
    // A default that has gone keeps its mark: the start says so and the user
    // chooses, as with a default the user marked.
    if (!m_connection.IsConnected() || !m_registry.DefaultFileName().isEmpty())
        return;
    if (const TBudgetFile* entry = m_registry.FindFileByName(m_connection.CurrentFileName()))
        m_registry.SetDefaultFile(entry);
}

TBudgetFile* TBudgetFiles::ChooseFirstRunFile()
{
    // A file that could not be set up or opened (the user was told why) leads
    // back to the dialog, with what the user entered; nothing is registered
    // or made the default before it opens.
    TBudgetFile scratch;
    for (;;) {
        bool cancelled = false;
        if (EditBudgetFile(scratch, TWelcomeMode::FirstRun, &cancelled)) {
            if (TBudgetFile* file = RegisterOpened(scratch)) {
                m_registry.SetDefaultFile(file);
                return file;
            }
        } else if (cancelled) {
            return nullptr;
        }
    }
}

TBudgetFile* TBudgetFiles::RegisterOpened(const TBudgetFile& file)
{
    m_connection.SetCurrentFile(&file);
    m_connection.OpenBudgetDatabase();
    if (!m_connection.IsConnected()) {
        m_connection.SetCurrentFile(nullptr);
        m_connection.SetDatabasePassword(QString());
        return nullptr;
    }
    TBudgetFile* registered = m_registry.BudgetFiles.Add(file.Alias, std::make_unique<TBudgetFile>(file));
    m_registry.SaveBudgetFiles();
    return registered;
}

bool TBudgetFiles::SwitchBudgetFile(const TBudgetFile* file)
{
    if (!file)
        return false;
    // The new file is opened and checked before the open one is given up, so
    // that a file that cannot be used leaves the user where they were.
    TDbConnection incoming;
    QString password;
    if (!m_connection.OpenBudgetConnection(incoming, file->FileName, password))
        return false;
    const std::optional<TBudgetFile> previous =
        m_connection.CurrentFile() ? std::optional<TBudgetFile>(*m_connection.CurrentFile()) : std::nullopt;
    const QString previousPassword = m_connection.DatabasePassword();
    const bool previousOpen = m_connection.IsConnected();

    m_connection.CloseDatabase();
    m_connection.SetCurrentFile(file);
    m_registry.SaveBudgetFiles();
    m_connection.SetDatabasePassword(password);
    m_connection.dbConnection.TakeOver(incoming);
    m_connection.SetModified(false);
    if (m_connection.LoadOpenedDatabase()) {
        MakeDefaultWhenNone();
        return true;
    }
    // Its categories could not be read (the user was told): back to the file
    // that was open.
    if (previousOpen) {
        m_connection.SetCurrentFile(previous ? &*previous : nullptr);
        m_connection.SetDatabasePassword(previousPassword);
        m_connection.OpenBudgetDatabase();
    }
    return false;
}

bool TBudgetFiles::OpenBudgetFileAt(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QString fileName = QFileInfo(path).absoluteFilePath();
    // The same file may be registered under another spelling of its path (a link).
    const TBudgetFile* entry = m_registry.FindFileByName(fileName);
    for (int i = 0; !entry && i < m_registry.BudgetFiles.Count(); ++i) {
        const TBudgetFile* other = m_registry.BudgetFiles.Objects(i);
        if (QFileInfo(other->FileName) == QFileInfo(fileName) || FileOps::SameFile(other->FileName, fileName))
            entry = other;
    }
    if (entry)
        return SwitchBudgetFile(entry);

    // Only a file that opens is registered.
    const TBudgetFile found{fileName, AliasForFile(fileName)};
    if (!SwitchBudgetFile(&found))
        return false;
    m_registry.BudgetFiles.Add(found.Alias, std::make_unique<TBudgetFile>(found));
    m_registry.SaveBudgetFiles();
    MakeDefaultWhenNone();
    return true;
}

QString TBudgetFiles::AliasForFile(const QString& fileName) const
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName().trimmed().isEmpty() ? info.fileName() : info.completeBaseName();
    QString alias = base;
    for (int number = 2; m_registry.AliasUsed(alias); ++number)
        alias = QStringLiteral("%1 %2").arg(base).arg(number);
    return alias;
}

bool TBudgetFiles::SaveDatabaseAs(const QString& newFileName)
{
    if (!m_connection.IsConnected() || !m_connection.CurrentFile() || newFileName.trimmed().isEmpty())
        return false;
    const QString target = QFileInfo(newFileName).absoluteFilePath();
    const QString current = m_connection.CurrentFileName();
    const QString notSaved =
        QCoreApplication::translate("TBudgetFiles", "The budget file was not saved to \"%1\": ").arg(Native(target));
    if (QFileInfo(target) == QFileInfo(current) || FileOps::SameFile(target, current)) {
        m_connection.Dialogs().ShowError(
            notSaved + QCoreApplication::translate("TBudgetFiles", "it is the open budget file itself."));
        return false;
    }
    // Two entries sharing one file would each take the other's changes.
    TBudgetFile* entry = m_registry.FindFileByName(current);
    for (int i = 0; i < m_registry.BudgetFiles.Count(); ++i) {
        const TBudgetFile* other = m_registry.BudgetFiles.Objects(i);
        if (other != entry &&
            (QFileInfo(other->FileName) == QFileInfo(target) || FileOps::SameFile(other->FileName, target))) {
            m_connection.Dialogs().ShowError(
                notSaved +
                QCoreApplication::translate("TBudgetFiles",
                                            "it is the budget file \"%1\" of the list of budget files. Choose another "
                                            "name, or remove \"%1\" from the list in the file manager first.")
                    .arg(other->Alias));
            return false;
        }
    }
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile()) {
        m_connection.Dialogs().ShowError(notSaved + QCoreApplication::translate("TBudgetFiles", "it is a folder."));
        return false;
    }
    if (existing.exists() &&
        !m_connection.Dialogs().AskYesNo(
            QCoreApplication::translate("TBudgetFiles", "The file \"%1\" already exists. Replace it with a copy of "
                                                        "the open budget?\n\nThe file replaced goes to the trash.")
                .arg(Native(target))))
        return false;

    m_connection.CloseDatabase();
    QString reason;
    if (!m_maintenance.CopyDatabaseFile(target, reason)) {
        if (!reason.isEmpty())
            m_connection.Dialogs().ShowError(notSaved + reason);
        return false;
    }

    // The entry goes on with the copy, and the default mark with it: the next
    // start opens the file the user works in. The old file stays, no longer
    // registered. The mark is taken off while the registry changes, so that a
    // run cut short in between leaves no default (the next start asks) rather
    // than one on the old file, which would come back as an entry of its own.
    const bool wasDefault = entry && m_registry.IsDefaultFile(entry);
    if (wasDefault)
        m_registry.SetDefaultFile(nullptr);
    TBudgetFile moved = *m_connection.CurrentFile();
    moved.FileName = target;
    const TBudgetFile* next = &moved;
    if (entry) {
        entry->FileName = target;
        next = entry;
    }
    if (SwitchBudgetFile(next)) {
        if (wasDefault)
            m_registry.SetDefaultFile(entry);
        // A file whose entry was removed gets one for its copy, or no start could find it.
        if (!entry) {
            if (m_registry.AliasUsed(moved.Alias))
                moved.Alias = AliasForFile(target);
            m_registry.BudgetFiles.Add(moved.Alias, std::make_unique<TBudgetFile>(moved));
            m_registry.SaveBudgetFiles();
            m_connection.SetCurrentFile(&moved);
            MakeDefaultWhenNone();
        }
        return true;
    }
    // The copy did not open (the user was told why): the entry keeps the old file.
    if (entry) {
        entry->FileName = current;
        m_registry.SaveBudgetFiles();
    }
    if (wasDefault)
        m_registry.SetDefaultFile(entry);
    return false;
}

TBudgetFile* TBudgetFiles::ShowFileManager(const TBudgetFile* select)
{
    auto* manager = m_connection.Dialogs().Find<TFileManagerDialog>();
    return manager ? manager->ShowFileManager(select) : nullptr;
}

bool TBudgetFiles::EditBudgetFile(TBudgetFile& file, TWelcomeMode mode, bool* cancelled)
{
    if (cancelled)
        *cancelled = true;
    auto* welcome = m_connection.Dialogs().Find<TWelcomeDialog>();
    if (!welcome)
        return false;
    const TBudgetFile before = file;
    QString backupFileName;
    // The module's copy of the current file follows an edit of its registry
    // entry, as the backup on close and save-as name it by that entry.
    const bool editsCurrentFile = mode == TWelcomeMode::Edit && m_connection.IsCurrentFile(&file);
    const bool editsDefault = mode == TWelcomeMode::Edit && m_registry.IsDefaultFile(&file);
    const TWelcomeChoice choice = welcome->ShowWelcomeDialog(file, backupFileName, mode);
    if (choice == TWelcomeChoice::None)
        return false;
    if (cancelled)
        *cancelled = false;
    bool done = false;
    try {
        done = CarryOutWelcomeChoice(file, choice, backupFileName,
                                     mode == TWelcomeMode::Edit ? before.FileName : QString());
    } catch (const TDbError& error) {
        m_connection.Dialogs().ShowError(error.Message());
    } catch (const std::exception& error) {
        m_connection.Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
    if (!done) {
        // A registry entry is not left with what failed; a new entry keeps
        // the user's input for another try.
        if (mode == TWelcomeMode::Edit)
            file = before;
        return false;
    }
    if (editsCurrentFile)
        m_connection.SetCurrentFile(&file);
    // The mark belongs to the entry: left on the old name, it would bring
    // that file back at the next start as a new entry. It is off while the
    // registry is written, as Save As does it.
    if (editsDefault && file.FileName != before.FileName) {
        m_registry.SetDefaultFile(nullptr);
        m_registry.SaveBudgetFiles();
        m_registry.SetDefaultFile(&file);
    }
    return true;
}

bool TBudgetFiles::CarryOutWelcomeChoice(const TBudgetFile& file, TWelcomeChoice choice, const QString& backupFileName,
                                         const QString& keptFileName)
{
    if (file.FileName.trimmed().isEmpty() || file.Alias.trimmed().isEmpty()) {
        m_connection.Dialogs().ShowError(
            QCoreApplication::translate("TBudgetFiles", "A budget file needs a file name and an alias."));
        return false;
    }
    switch (choice) {
    case TWelcomeChoice::None:
        return false;
    case TWelcomeChoice::Create:
        return m_connection.CreateDatabaseFile(file.FileName);
    case TWelcomeChoice::Use: {
        // An entry that keeps its file keeps it as it is, there or not.
        if (!keptFileName.isEmpty() && file.FileName == keptFileName)
            return true;
        const QString problem = RegistrationProblem(file.FileName);
        if (!problem.isEmpty())
            m_connection.Dialogs().ShowError(problem);
        return problem.isEmpty();
    }
    case TWelcomeChoice::Restore: {
        QString reason;
        if (m_maintenance.RestoreDatabase(backupFileName, file.FileName, &reason))
            return true;
        if (!reason.isEmpty())
            m_connection.Dialogs().ShowError(
                QCoreApplication::translate("TBudgetFiles", "The budget file was not restored. ") + reason);
        return false;
    }
    }
    return false;
}
