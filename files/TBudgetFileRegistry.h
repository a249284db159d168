#pragma once

#include "DomainRecords.h"
#include "TBudgetFileDialogs.h"
#include "TUniStringList.h"

#include <QString>

class TDialogs;
class TIniStorage;

/// The registry of budget files in the settings file: each entry's file
/// name and alias, and which file is the default one.
class TBudgetFileRegistry
{
public:
    TBudgetFileRegistry(TIniStorage& storage, TDialogs& dialogs) : m_storage(storage), m_dialogs(dialogs) {}

    TUniStringList<TBudgetFile> BudgetFiles;

    /// Replaces BudgetFiles with the registry of the settings file; entries
    /// without a file name are dropped.
    bool LoadBudgetFiles();
    /// Writes BudgetFiles to the settings file at once; sections of a longer
    /// earlier registry stay in place. False when the file could not be
    /// written (the store's failure handler has told why).
    bool SaveBudgetFiles();
    /// The first entry other than `skip` whose alias equals `alias` (case-sensitive), or nullptr.
    TBudgetFile* FindFileByAlias(const QString& alias, const TBudgetFile* skip = nullptr) const;
    /// The first entry other than `skip` whose file name equals `fileName` (case-sensitive), or nullptr.
    TBudgetFile* FindFileByName(const QString& fileName, const TBudgetFile* skip = nullptr) const;
    bool AliasUsed(const QString& alias, const TBudgetFile* skip = nullptr) const;
    bool FileNameUsed(const QString& fileName, const TBudgetFile* skip = nullptr) const;
    /// "My Finances", numbered in one pass over the registry when taken.
    QString DefaultAlias() const;
    /// The file name of the default budget file, empty when none is marked.
    QString DefaultFileName() const;
    bool IsDefaultFile(const TBudgetFile* file) const;
    /// Marks `file` as the default (nullptr: no default) and flushes the settings file.
    void SetDefaultFile(const TBudgetFile* file);
    /// The proposed name of a new budget file in the user's documents folder:
    /// quillpurse.qpdt, or the first of quillpurse2, quillpurse3... whose
    /// .qpdt and .mdb are both free on the disk and in the registry (first run
    /// takes the first whatever exists).
    QString DefaultDatabaseName(TWelcomeMode mode) const;

private:
    TIniStorage& m_storage;
    TDialogs& m_dialogs;
};
