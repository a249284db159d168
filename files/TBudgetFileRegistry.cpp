/*
 * Loads and saves the list of registered budget files, one file name and alias per numbered entry
 * in the settings storage, into BudgetFiles, which owns the entries and is keyed by alias. If the
 * entry count is missing, negative or unreadable, loading falls back to reading numbered entries
 * one by one and reports the damage. Lookups by alias or name can skip one entry, so an entry
 * being edited does not clash with itself. It also keeps the default-file setting and proposes an
 * unused alias and database file name.
 */
#include "TBudgetFileRegistry.h"

#include "Settings.h"
#include "TDialogs.h"
#include "TIniStorage.h"
#include "TSettingsError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

using Settings::TKey;

const QString BaseAlias = QCoreApplication::translate("TBudgetFileRegistry", "My Finances");

/// A setting of registry entry `index`.
Settings::TSetting Entry(TKey key, int index)
{
    // The entry index becomes the setting's parameter, so entry 2 is read and written under "2".
    return {key, {QString::number(index)}};
}

/// The user's documents folder; the home folder where there is none.
QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// No extension is added here: number 1 gives "<folder>/quillpurse" and number 3 gives
// "<folder>/quillpurse3".
QString CandidateBase(const QString& folder, int number)
{
    return QDir(folder).filePath(number > 1 ? QStringLiteral("quillpurse%1").arg(number)
                                            : QStringLiteral("quillpurse"));
}

} // namespace

bool TBudgetFileRegistry::LoadBudgetFiles()
{
    BudgetFiles.Clear();
    // An entry with an empty file name is skipped, so list positions can fall behind setting
    // indices. The alias becomes the list string, and the list owns the new TBudgetFile.
    const auto readEntry = [this](int index) {
        const QString fileName = Settings::ReadString(m_storage, Entry(TKey::BudgetFileName, index));
        if (fileName.isEmpty())
            return;
        const QString alias = Settings::ReadString(m_storage, Entry(TKey::BudgetFileAlias, index));
        auto file = std::make_unique<TBudgetFile>();
        file->FileName = fileName;
        file->Alias = alias;
        BudgetFiles.Add(alias, std::move(file));
    };
    const QString shownFile = QDir::toNativeSeparators(m_storage.FileName());
    const QString countPath = Settings::Path(TKey::BudgetFileCount);
    QString damage;
    try {
        // Entries without their count are a registry that lost its section.
        if (!Settings::Stored(m_storage, TKey::BudgetFileCount) &&
            Settings::Stored(m_storage, Entry(TKey::BudgetFileName, 0))) {
            damage = QCoreApplication::translate("TBudgetFileRegistry",
                                                 "The setting %1 is missing from the settings file \"%2\".")
                         .arg(countPath, shownFile);
        } else if (Settings::ReadInteger(m_storage, TKey::BudgetFileCount) < 0) {
            damage = QCoreApplication::translate("TBudgetFileRegistry",
                                                 "The setting %1 in the settings file \"%2\" holds a negative number.")
                         .arg(countPath, shownFile);
        } else {
            // readEntry is handed to Settings::ReadList as the per-entry callback.
            Settings::ReadList(m_storage, TKey::BudgetFileList, readEntry);
            return true;
        }
    } catch (const TSettingsError& error) {
        damage = error.Message();
    }
    // A count edited into something else must not cost the entries: read as
    // none, they would be written over by the next one registered. Those
    // there are, numbered from 0 without a gap, are read instead.
    BudgetFiles.Clear();
    // Reading stops at the first index with no stored file name: with entries 0, 1 and 3 stored,
    // only 0 and 1 are read.
    for (int index = 0; Settings::Stored(m_storage, Entry(TKey::BudgetFileName, index)); ++index)
        readEntry(index);
    m_dialogs.ShowError(
        damage + QCoreApplication::translate("TBudgetFileRegistry",
                                             " The budget files listed after it were read one by one (%1 found).")
                     .arg(BudgetFiles.Count()));
    // Damage is reported but not failed on, so the caller goes on with the entries recovered.
    return true;
}

bool TBudgetFileRegistry::SaveBudgetFiles()
{
    // Entries are renumbered 0 to Count()-1 in list order. Every object is dereferenced, so no
    // entry may hold a null object.
    Settings::WriteList(m_storage, TKey::BudgetFileList, BudgetFiles.Count(), [this](int index) {
        const TBudgetFile* file = BudgetFiles.Objects(index);
        Settings::WriteString(m_storage, Entry(TKey::BudgetFileName, index), file->FileName);
        Settings::WriteString(m_storage, Entry(TKey::BudgetFileAlias, index), file->Alias);
    });
    // Another start of the program reads the registry: it goes to the disk now.
    return m_storage.Flush();
}

// The alias comparison is exact and case-sensitive, unlike the list's own IndexOf and Find.
TBudgetFile* TBudgetFileRegistry::FindFileByAlias(const QString& alias, const TBudgetFile* skip) const
{
    for (int i = 0; i < BudgetFiles.Count(); ++i) {
        TBudgetFile* file = BudgetFiles.Objects(i);
        if (file != skip && file->Alias == alias)
            return file;
    }
    return nullptr;
}

TBudgetFile* TBudgetFileRegistry::FindFileByName(const QString& fileName, const TBudgetFile* skip) const
{
    for (int i = 0; i < BudgetFiles.Count(); ++i) {
        TBudgetFile* file = BudgetFiles.Objects(i);
        if (file != skip && file->FileName == fileName)
            return file;
    }
    return nullptr;
}

bool TBudgetFileRegistry::AliasUsed(const QString& alias, const TBudgetFile* skip) const
{
    return FindFileByAlias(alias, skip) != nullptr;
}

bool TBudgetFileRegistry::FileNameUsed(const QString& fileName, const TBudgetFile* skip) const
{
    return FindFileByName(fileName, skip) != nullptr;
}

QString TBudgetFileRegistry::DefaultAlias() const
{
    int number = 1;
    // The lambda reads number by reference, giving "My Finances", then "My Finances 2", "My
    // Finances 3" and so on, until an alias is unused.
    const auto candidate = [&number] {
        return number == 1 ? BaseAlias : BaseAlias + QLatin1Char(' ') + QString::number(number);
    };
    while (AliasUsed(candidate()))
        ++number;
    return candidate();
}

QString TBudgetFileRegistry::DefaultFileName() const
{
    return Settings::ReadString(m_storage, TKey::DefaultBudgetFile);
}

bool TBudgetFileRegistry::IsDefaultFile(const TBudgetFile* file) const
{
    // A file counts as the default only while a default is stored at all.
    return file && Settings::Stored(m_storage, TKey::DefaultBudgetFile) && file->FileName == DefaultFileName();
}

void TBudgetFileRegistry::SetDefaultFile(const TBudgetFile* file)
{
    if (file)
        Settings::WriteString(m_storage, TKey::DefaultBudgetFile, file->FileName);
    else
        Settings::Remove(m_storage, TKey::DefaultBudgetFile);
    m_storage.Flush();
}

QString TBudgetFileRegistry::DefaultDatabaseName(TWelcomeMode mode) const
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
    // At the first run the plain name is proposed even when it is taken. Otherwise a base counts
    // as taken when its .qpdt or .mdb file exists or is registered: with quillpurse.qpdt present,
    // quillpurse2.qpdt is proposed. After 999 the number 1000 is returned unchecked.
    if (mode != TWelcomeMode::FirstRun) {
        while (number < 1000 && taken(CandidateBase(folder, number)))
            ++number;
    }
    return CandidateBase(folder, number) + QStringLiteral(".qpdt");
}
