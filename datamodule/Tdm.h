#pragma once

#include "TBackups.h"
#include "TBudgetConnection.h"
#include "TBudgetFileRegistry.h"
#include "TBudgetFiles.h"
#include "TCategoryStore.h"
#include "TDamagedFiles.h"
#include "TDialogs.h"
#include "TFileMaintenance.h"
#include "TImportStore.h"
#include "TIniStorage.h"
#include "TLearnedPatterns.h"
#include "TMonthSums.h"
#include "TPeriod.h"
#include "TScheduleStore.h"
#include "TTotals.h"
#include "TTransactionStore.h"

#include <QString>

/// The data module: the one owner of everything that is not a window.
///
/// It owns the parts, each a class of its own that holds its data sets and
/// operations, and hands them out by accessor: callers write
/// `dm->Transactions().AddTransaction(record)`. Windows never reach the
/// database themselves; they call the parts and then refresh what they show.
/// No part shows anything: where one needs the user it asks the dialog it
/// declares through Dialogs().
class Tdm
{
public:
    /// Creates the data module over the settings file `settingsFileName`
    /// (empty: the user's settings file). It does not choose or open a budget
    /// file; start-up does that.
    explicit Tdm(const QString& settingsFileName = QString());
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    /// The start-up of the module: clears its state, chooses the budget file
    /// (TBudgetFiles::ChooseStartupFile) and opens it. False when no file was
    /// chosen; the program then ends without having written anything.
    /// `fileToOpen`, a file the program was started on, is opened instead of
    /// that choice (TBudgetFiles::OpenBudgetFileAt); when it cannot be, the
    /// user is told why and the choice follows as on any start.
    bool DataModuleCreate(const QString& fileToOpen = QString());
    /// The end of the module's work at shutdown, while the windows can still
    /// tell the user of a failure: closes the database, which backs it up
    /// when it was changed, and writes the settings not written yet.
    void DataModuleDestroy();

    TIniStorage& Storage() { return m_storage; }
    TDialogs& Dialogs() { return m_dialogs; }
    TBudgetConnection& Connection() { return m_connection; }
    TPeriod& Period() { return m_period; }
    TMonthSums& Sums() { return m_sums; }
    TCategoryStore& Categories() { return m_categories; }
    TTransactionStore& Transactions() { return m_transactions; }
    TTotals& Totals() { return m_totals; }
    TScheduleStore& Schedules() { return m_schedules; }
    TImportStore& Imports() { return m_imports; }
    TLearnedPatterns& LearnedPatterns() { return m_patterns; }
    TBudgetFileRegistry& FileRegistry() { return m_registry; }
    TBudgetFiles& Files() { return m_files; }
    TBackups& Backups() { return m_backups; }
    TFileMaintenance& Maintenance() { return m_maintenance; }

    const TIniStorage& Storage() const { return m_storage; }
    const TBudgetConnection& Connection() const { return m_connection; }
    const TPeriod& Period() const { return m_period; }
    const TCategoryStore& Categories() const { return m_categories; }
    const TTransactionStore& Transactions() const { return m_transactions; }
    const TTotals& Totals() const { return m_totals; }
    const TScheduleStore& Schedules() const { return m_schedules; }
    const TLearnedPatterns& LearnedPatterns() const { return m_patterns; }
    const TBudgetFileRegistry& FileRegistry() const { return m_registry; }

    /// Shorthands for the two questions nearly every window asks.
    bool IsConnected() const { return m_connection.IsConnected(); }
    QDate Today() const { return m_period.Today(); }

private:
    // In the order of construction: each part is built on those before it.
    TIniStorage m_storage;
    TDialogs m_dialogs;
    TBudgetConnection m_connection;
    TPeriod m_period;
    TMonthSums m_sums;
    TCategoryStore m_categories;
    TTransactionStore m_transactions;
    TTotals m_totals;
    TScheduleStore m_schedules;
    TLearnedPatterns m_patterns;
    TImportStore m_imports;
    TBudgetFileRegistry m_registry;
    TBackups m_backups;
    TFileMaintenance m_maintenance;
    TBudgetFiles m_files;
    TDamagedFiles m_damagedFiles; // answers the connection about a damaged file; nobody calls it
};

/// The program's one data module, created first at start-up.
extern Tdm* dm;
