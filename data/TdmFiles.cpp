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

QString CandidateBase(const QString& folder, int number)
{
    return QDir(folder).filePath(number > 1 ? QStringLiteral("quillpurse%1").arg(number)
                                            : QStringLiteral("quillpurse"));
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

    SetCurrentFile(ChooseStartupFile());
    if (!m_currentFile)
        return false;
    OpenBudgetDatabase();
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
    // One pass in registry order, so a number freed earlier in the list is not
    // seen again: the add dialog then reports the alias as taken.
    int number = 1;
    const auto candidate = [&number] {
        return number == 1 ? BaseAlias : BaseAlias + QLatin1Char(' ') + QString::number(number);
    };
    for (int i = 0; i < BudgetFiles.Count(); ++i) {
        if (BudgetFiles.Objects(i)->Alias == candidate())
            ++number;
    }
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

    if (!defaultName.isEmpty() && QFileInfo(defaultName).isFile()) {
        TBudgetFile* file = FindFileByName(defaultName);
        if (!file) {
            auto registered = std::make_unique<TBudgetFile>();
            registered->FileName = defaultName;
            registered->Alias = DefaultAlias();
            const QString alias = registered->Alias;
            file = BudgetFiles.Add(alias, std::move(registered));
            SaveBudgetFiles();
        }
        return file;
    }

    if (!BudgetFiles.IsEmpty())
        return ShowFileManager(nullptr);

    TBudgetFile scratch;
    if (!EditBudgetFile(scratch, TWelcomeMode::FirstRun))
        return nullptr;
    TBudgetFile* file = BudgetFiles.Add(scratch.Alias, std::make_unique<TBudgetFile>(scratch));
    SaveBudgetFiles();
    SetDefaultFile(file);
    return file;
}

bool Tdm::SwitchBudgetFile(const TBudgetFile* file)
{
    CloseDatabase();
    SetCurrentFile(file);
    SaveBudgetFiles();
    m_databasePassword.clear();
    OpenBudgetDatabase();
    return IsConnected();
}

TBudgetFile* Tdm::ShowFileManager(const TBudgetFile* select)
{
    return m_dialogs ? m_dialogs->ShowFileManager(*this, select) : nullptr;
}

bool Tdm::EditBudgetFile(TBudgetFile& file, TWelcomeMode mode)
{
    if (!m_dialogs)
        return false;
    QString backupFileName;
    // The module's copy of the current file follows an edit of its registry
    // entry, as the backup on close and save-as name it by that entry.
    const bool editsCurrentFile = mode == TWelcomeMode::Edit && IsCurrentFile(&file);
    const TWelcomeChoice choice = m_dialogs->ShowWelcomeDialog(*this, file, backupFileName, mode);
    if (editsCurrentFile && choice != TWelcomeChoice::None)
        SetCurrentFile(&file);
    try {
        switch (choice) {
        case TWelcomeChoice::None:
            return false;
        case TWelcomeChoice::Create:
            CreateDatabaseFile(file.FileName);
            break;
        case TWelcomeChoice::Use:
            break;
        case TWelcomeChoice::Restore: {
            QString reason;
            if (!RestoreDatabase(backupFileName, file.FileName, &reason))
                m_dialogs->ShowMessage(QStringLiteral("The database was not restored. ") + reason);
            break;
        }
        }
    } catch (const TDbError& error) {
        m_dialogs->ShowMessage(error.Message());
        return false;
    } catch (const std::exception& error) {
        m_dialogs->ShowMessage(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

QString Tdm::DefaultDatabaseName(TWelcomeMode mode)
{
    const QString folder = DocumentsFolder();
    const auto taken = [](const QString& base) {
        return QFileInfo::exists(base + QStringLiteral(".qpdt")) || QFileInfo::exists(base + QStringLiteral(".mdb"));
    };
    int number = 1;
    if (mode != TWelcomeMode::FirstRun) {
        while (number < 1000 && taken(CandidateBase(folder, number)))
            ++number;
    }
    return CandidateBase(folder, number) + QStringLiteral(".qpdt");
}
