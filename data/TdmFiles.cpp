// The budget file registry, the choice of the file opened at start-up and
// switching between files.

#include "Tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <exception>

namespace {

const QString RegistryPath = QStringLiteral("DBFiles");
const QString DefaultFileKey = QStringLiteral("DB");
const QString BaseAlias = QStringLiteral("My Finances");

/// The path of a key of registry entry `index`; its section is BudgetFile\<index>.
QString EntryPath(int index, const QString& key)
{
    return QStringLiteral("BudgetFile\\%1\\%2").arg(index).arg(key);
}

/// The user's documents folder; the home folder where there is none.
QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString CandidateBase(const QString& folder, int number)
{
    return QDir(folder).filePath(number > 1 ? QStringLiteral("quillpurse%1").arg(number)
                                            : QStringLiteral("quillpurse"));
}

// Why the file at `path` cannot be registered as a budget file, judged
// without its password and without writing; empty when it can.
QString RegistrationProblem(const QString& path)
{
    if (const QString missing = Tdm::MissingFileReason(path); !missing.isEmpty())
        return missing;
    // An empty file is offered to become a budget when it is opened.
    if (QFileInfo(path).size() == 0)
        return {};
    TDbConnection probe;
    try {
        probe.Open(path, {});
        const QString foreign = Tdm::ForeignDatabaseReason(probe);
        if (!foreign.isEmpty())
            return QStringLiteral("The file \"%1\" is not a budget database: %2").arg(Native(path), foreign);
    } catch (const TDbError& error) {
        // A protected file is judged when it is opened with its password.
        if (!TDbConnection::IsWrongPasswordError(error, path))
            return error.Message();
    }
    return {};
}

} // namespace

bool Tdm::DataModuleCreate()
{
    m_modified = false;
    m_sortFields.clear();
    m_sortDescending = false;
    m_lastChangedTid = 0;
    m_lastChangedCatid = -1;
    m_databasePassword.clear();

    const TBudgetFile* chosen = ChooseStartupFile();
    if (!chosen)
        return false;
    // A file found or set up at the first run has been opened to be registered.
    if (!IsConnected()) {
        SetCurrentFile(chosen);
        OpenBudgetDatabase();
    }
    // A chosen file that did not open (the reason was shown) leads to the
    // file manager, where the user can pick or add another; closing it goes
    // on without an open database.
    while (!IsConnected()) {
        const TBudgetFile* other = ShowFileManager(CurrentFile());
        if (!other)
            break;
        SwitchBudgetFile(other);
    }
    return true;
}

bool Tdm::LoadBudgetFiles()
{
    BudgetFiles.Clear();
    try {
        Storage.ReadList(RegistryPath, [this](int index) {
            const QString fileName = Storage.ReadWideString(EntryPath(index, QStringLiteral("FileName")), QString());
            if (fileName.isEmpty())
                return;
            const QString alias =
                Storage.ReadString(EntryPath(index, QStringLiteral("Alias")), QStringLiteral("File%1").arg(index));
            auto file = std::make_unique<TBudgetFile>();
            file->FileName = fileName;
            file->Alias = alias;
            BudgetFiles.Add(alias, std::move(file));
        });
    } catch (const TSettingsError& error) {
        // A count edited into something else must not stop every start: it
        // reads as its default, no entries, until the registry is saved again.
        BudgetFiles.Clear();
        ShowError(error.Message() + QStringLiteral(" The list of budget files is read as empty."));
    }
    return true;
}

bool Tdm::SaveBudgetFiles()
{
    Storage.WriteList(RegistryPath, BudgetFiles.Count(), [this](int index) {
        const TBudgetFile* file = BudgetFiles.Objects(index);
        Storage.WriteWideString(EntryPath(index, QStringLiteral("FileName")), file->FileName);
        Storage.WriteString(EntryPath(index, QStringLiteral("Alias")), file->Alias);
    });
    return true;
}

TBudgetFile* Tdm::FindFileByAlias(const QString& alias, const TBudgetFile* skip) const
{
    for (int i = 0; i < BudgetFiles.Count(); ++i) {
        TBudgetFile* file = BudgetFiles.Objects(i);
        if (file != skip && file->Alias == alias)
            return file;
    }
    return nullptr;
}

TBudgetFile* Tdm::FindFileByName(const QString& fileName, const TBudgetFile* skip) const
{
    for (int i = 0; i < BudgetFiles.Count(); ++i) {
        TBudgetFile* file = BudgetFiles.Objects(i);
        if (file != skip && file->FileName == fileName)
            return file;
    }
    return nullptr;
}

bool Tdm::AliasUsed(const QString& alias, const TBudgetFile* skip) const
{
    return FindFileByAlias(alias, skip) != nullptr;
}

bool Tdm::FileNameUsed(const QString& fileName, const TBudgetFile* skip) const
{
    return FindFileByName(fileName, skip) != nullptr;
}

QString Tdm::DefaultAlias() const
{
    int number = 1;
    const auto candidate = [&number] {
        return number == 1 ? BaseAlias : BaseAlias + QLatin1Char(' ') + QString::number(number);
    };
    while (AliasUsed(candidate()))
        ++number;
    return candidate();
}

QString Tdm::DefaultFileName() const
{
    return Storage.ValueStored(DefaultFileKey) ? Storage.ReadWideString(DefaultFileKey, QString()) : QString();
}

bool Tdm::IsDefaultFile(const TBudgetFile* file) const
{
    return file && Storage.ValueStored(DefaultFileKey) && file->FileName == DefaultFileName();
}

void Tdm::SetDefaultFile(const TBudgetFile* file)
{
    if (file)
        Storage.WriteWideString(DefaultFileKey, file->FileName);
    else
        Storage.DeleteValue(DefaultFileKey);
    Storage.Flush();
}

bool Tdm::IsCurrentFile(const TBudgetFile* file) const
{
    return file && m_currentFile && file->FileName == m_currentFile->FileName;
}

TBudgetFile* Tdm::ChooseStartupFile()
{
    const QString defaultName = DefaultFileName();
    LoadBudgetFiles();

    if (!defaultName.isEmpty()) {
        if (!QFileInfo(defaultName).isFile()) {
            ShowError(QStringLiteral("The default budget file \"%1\" does not exist.").arg(Native(defaultName)));
        } else if (TBudgetFile* registered = FindFileByName(defaultName)) {
            return registered;
        } else {
            // Only a file that opens is registered.
            const TBudgetFile found{defaultName, DefaultAlias()};
            if (TBudgetFile* file = RegisterOpened(found))
                return file;
        }
    }

    if (!BudgetFiles.IsEmpty())
        return ShowFileManager(nullptr);
    return ChooseFirstRunFile();
}

TBudgetFile* Tdm::ChooseFirstRunFile()
{
    // A file that could not be set up or opened (the user was told why) leads
    // back to the dialog, with what the user entered; nothing is registered
    // or made the default before it opens.
    TBudgetFile scratch;
    for (;;) {
        bool cancelled = false;
        if (EditBudgetFile(scratch, TWelcomeMode::FirstRun, &cancelled)) {
            if (TBudgetFile* file = RegisterOpened(scratch)) {
                SetDefaultFile(file);
                return file;
            }
        } else if (cancelled) {
            return nullptr;
        }
    }
}

TBudgetFile* Tdm::RegisterOpened(const TBudgetFile& file)
{
    SetCurrentFile(&file);
    OpenBudgetDatabase();
    if (!IsConnected()) {
        SetCurrentFile(nullptr);
        m_databasePassword.clear();
        return nullptr;
    }
    TBudgetFile* registered = BudgetFiles.Add(file.Alias, std::make_unique<TBudgetFile>(file));
    SaveBudgetFiles();
    return registered;
}

bool Tdm::SwitchBudgetFile(const TBudgetFile* file)
{
    if (!file)
        return false;
    // The new file is opened and checked before the open one is given up, so
    // that a file that cannot be used leaves the user where they were.
    TDbConnection incoming;
    QString password;
    if (!OpenBudgetConnection(incoming, file->FileName, password))
        return false;
    const std::optional<TBudgetFile> previous = m_currentFile;
    const QString previousPassword = m_databasePassword;
    const bool previousOpen = IsConnected();

    CloseDatabase();
    SetCurrentFile(file);
    SaveBudgetFiles();
    m_databasePassword = password;
    dbConnection.TakeOver(incoming);
    m_modified = false;
    if (LoadOpenedDatabase())
        return true;
    // Its categories could not be read (the user was told): back to the file
    // that was open.
    if (previousOpen) {
        m_currentFile = previous;
        m_databasePassword = previousPassword;
        OpenBudgetDatabase();
    }
    return false;
}

TBudgetFile* Tdm::ShowFileManager(const TBudgetFile* select)
{
    return m_dialogs ? m_dialogs->ShowFileManager(*this, select) : nullptr;
}

bool Tdm::EditBudgetFile(TBudgetFile& file, TWelcomeMode mode, bool* cancelled)
{
    if (cancelled)
        *cancelled = true;
    if (!m_dialogs)
        return false;
    const TBudgetFile before = file;
    QString backupFileName;
    // The module's copy of the current file follows an edit of its registry
    // entry, as the backup on close and save-as name it by that entry.
    const bool editsCurrentFile = mode == TWelcomeMode::Edit && IsCurrentFile(&file);
    const TWelcomeChoice choice = m_dialogs->ShowWelcomeDialog(*this, file, backupFileName, mode);
    if (choice == TWelcomeChoice::None)
        return false;
    if (cancelled)
        *cancelled = false;
    bool done = false;
    try {
        done = CarryOutWelcomeChoice(file, choice, backupFileName,
                                     mode == TWelcomeMode::Edit ? before.FileName : QString());
    } catch (const TDbError& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    if (!done) {
        // A registry entry is not left with what failed; a new entry keeps
        // the user's input for another try.
        if (mode == TWelcomeMode::Edit)
            file = before;
        return false;
    }
    if (editsCurrentFile)
        SetCurrentFile(&file);
    return true;
}

bool Tdm::CarryOutWelcomeChoice(const TBudgetFile& file, TWelcomeChoice choice, const QString& backupFileName,
                                const QString& keptFileName)
{
    if (file.FileName.trimmed().isEmpty() || file.Alias.trimmed().isEmpty()) {
        ShowError(QStringLiteral("A budget file needs a file name and an alias."));
        return false;
    }
    switch (choice) {
    case TWelcomeChoice::None:
        return false;
    case TWelcomeChoice::Create:
        return CreateDatabaseFile(file.FileName);
    case TWelcomeChoice::Use: {
        // An entry that keeps its file keeps it as it is, there or not.
        if (!keptFileName.isEmpty() && file.FileName == keptFileName)
            return true;
        const QString problem = RegistrationProblem(file.FileName);
        if (!problem.isEmpty())
            ShowError(problem);
        return problem.isEmpty();
    }
    case TWelcomeChoice::Restore: {
        QString reason;
        if (RestoreDatabase(backupFileName, file.FileName, &reason))
            return true;
        if (!reason.isEmpty())
            ShowError(QStringLiteral("The database was not restored. ") + reason);
        return false;
    }
    }
    return false;
}

QString Tdm::DefaultDatabaseName(TWelcomeMode mode) const
{
    const QString folder = DocumentsFolder();
    const auto taken = [this](const QString& base) {
        for (const QString& name : {base + QStringLiteral(".qpdt"), base + QStringLiteral(".mdb")}) {
            if (QFileInfo::exists(name) || FileNameUsed(name))
                return true;
        }
        return false;
    };
    int number = 1;
    if (mode != TWelcomeMode::FirstRun) {
        while (number < 1000 && taken(CandidateBase(folder, number)))
            ++number;
    }
    return CandidateBase(folder, number) + QStringLiteral(".qpdt");
}
