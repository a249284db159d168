#pragma once

#include "DomainRecords.h"
#include "SearchFilter.h"
#include "TDataSet.h"
#include "TDbConnection.h"
#include "TDialogSeam.h"
#include "TIniStorage.h"
#include "TQuery.h"
#include "TUniStringList.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

/// The data module: the one owner of everything that is not a window.
///
/// It holds the connection to the open budget database, every data set the
/// windows show, the current period, the category lists, the month totals and
/// the settings store. Windows never reach the database themselves; they call
/// operations here and then refresh what they show. The module never shows
/// anything: where it needs the user it asks its dialog seam.
///
/// Its implementation is split by concern: TdmConnection.cpp (connection,
/// period, helpers), TdmAmounts.cpp (the check every stored amount passes),
/// TdmTransactions.cpp, TdmCategories.cpp, TdmSchedules.cpp (kinds, date
/// rules, schedule rows, due occurrences), TdmTotals.cpp, TdmFiles.cpp
/// (budget file registry, start-up), TdmRestore.cpp.
class Tdm : public QObject
{
    Q_OBJECT

public:
    /// Search lists of SetSearchText.
    enum TSearchList { slTransactions = 0, slCategories = 1, slSchedules = 3 };

    /// Takes each due occurrence of a schedule, with its ownership.
    using TOccurrenceSink = std::function<void(std::unique_ptr<TTransaction> occurrence)>;

    /// The connection parameters of a budget file: the path and the password
    /// the engine opens it with. The password is the engine's key and is never
    /// put into any text that is shown or kept.
    struct TConnectionParams {
        QString path;
        QByteArray password;
    };

    /// Creates the data module over the settings file `settingsFileName`
    /// (empty: the user's settings file). It does not choose or open a budget
    /// file; start-up does that.
    explicit Tdm(const QString& settingsFileName = QString(), QObject* parent = nullptr);
    ~Tdm() override;

    /// The seam through which the module asks the user; must be set before
    /// any operation that may ask. Not owned.
    void SetDialogs(TDialogSeam* dialogs) { m_dialogs = dialogs; }
    TDialogSeam* Dialogs() const { return m_dialogs; }

    /// Today's date: the local date, unless a test has set another.
    QDate Today() const;
    void SetToday(const QDate& today) { m_today = today; }

    // Components ------------------------------------------------------------

    TDbConnection dbConnection;
    TQuery quTransactions;
    TDataSet tmTransactions;
    TQuery tbCategories;
    TQuery quCategories;
    TQuery quTransCat;
    TQuery tbSchedule;
    TQuery quSchedule;
    TQuery quNetIncome;
    TQuery quRunningTotal;
    TQuery quInitialRunning;
    TQuery quCategoriesReport;
    TQuery quRunTotalReport;
    TIniStorage Storage;

    QStringList ScheduleKindNames;
    TDailyTotals DailyTotals;
    TCategoryImportPatterns ImportPatterns;
    TUniStringList<TCategory> AllCategories;
    TUniStringList<TCategory> ExpenseCategories;
    TUniStringList<TCategory> IncomeCategories;
    TUniStringList<TBudgetFile> BudgetFiles;

    // Connection ------------------------------------------------------------

    bool IsConnected() const { return dbConnection.IsOpen(); }
    static TConnectionParams BuildConnectionString(const QString& path, const QString& password);
    /// Opens CurrentFile with the password prompt, then synchronises the
    /// schema. A file that cannot be used (missing, read-only, not a budget
    /// database, no password given) is not opened, and the user is told why.
    void ConnectDatabase();
    /// ConnectDatabase, then the schedule kind names and the categories.
    void OpenBudgetDatabase();
    void CloseDatabase();
    /// The chosen budget file, or nullptr. The module keeps its own copy, so
    /// removing the file's registry entry leaves it intact.
    const TBudgetFile* CurrentFile() const { return m_currentFile ? &*m_currentFile : nullptr; }
    /// Makes a copy of `file` the chosen budget file; nullptr: none.
    void SetCurrentFile(const TBudgetFile* file)
    {
        m_currentFile = file ? std::optional<TBudgetFile>(*file) : std::nullopt;
    }
    QString CurrentFileName() const;
    /// Writes an empty database file; on failure shows why and gives false.
    bool CreateDatabaseFile(const QString& path);
    /// Writes a compacted copy of `source` to `destination` with the current
    /// password; on failure shows the engine's message and gives false.
    bool CompactDatabaseFile(const QString& source, const QString& destination);
    /// Why `path` cannot be a budget file at all (missing, a folder); empty when it can be.
    static QString MissingFileReason(const QString& path);
    /// Why the database open on `connection` is another program's and not a
    /// budget of any version; empty when it is a budget or has no tables.
    static QString ForeignDatabaseReason(TDbConnection& connection);
    /// Brings the open database to the expected schema.
    void SynchronizeSchema();
    /// Whether the last failed connection attempt failed for a wrong password.
    bool IsWrongPasswordError() const { return m_lastOpenWrongPassword; }
    /// The password prompt; true with the entered text, false on Cancel.
    bool AskDatabasePassword(QString& password);
    QString DatabasePassword() const { return m_databasePassword; }
    void SetDatabasePassword(const QString& password) { m_databasePassword = password; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Period ----------------------------------------------------------------

    QDate PeriodStart() const { return m_periodStart; }
    /// The day after the period's last day.
    QDate PeriodEnd() const { return m_periodEnd; }
    /// Makes the month of `date` the period.
    void SetMonth(const QDate& date);
    /// Makes `first` to `last` (both included) the period; a null `last` gives the single day `first`.
    void SetPeriod(const QDate& first, const QDate& last);
    /// Sets a date parameter of `query`; false when it has none or the value is unchanged.
    bool SetParamValue(TQuery& query, const QString& name, const QDate& value);
    /// Sets "from_date" and "to_date" of `query`; true when either changed.
    bool SetQueryPeriod(TQuery& query, const QDate& from, const QDate& to);

    // Helpers for the stores -------------------------------------------------

    /// The value of `fieldName` (the first field when empty) in the first row
    /// of `sql`, or a null value when there is no row.
    QVariant QueryValue(const QString& sql, const QString& fieldName, const TDbParams& params = {});
    /// A new open query on the row of `table` whose `keyField` equals `key`.
    std::unique_ptr<TQuery> OpenRowByKey(const QString& table, const QString& keyField, int key);
    /// The key of the row after the current one, or before it when it is the
    /// last; 0 on an empty data set. Moves the cursor.
    int NeighbourKey(TDataSet& dataSet, const QString& fieldName);
    /// Stores the trimmed, lower-cased search text of a list and applies it.
    void SetSearchText(TSearchList list, const QString& text);
    QString SearchText(TSearchList list) const { return m_searchTexts.at(list); }
    /// Switches the record filter of `dataSet` off, then on when `text` is not empty.
    void ApplySearchFilter(TDataSet& dataSet, const QString& text);

    // Amounts ---------------------------------------------------------------

    /// Why `amount` cannot be stored, worded for the user and naming the
    /// range a budget holds; empty when it can. Every window that takes an
    /// amount asks this before it stores one.
    static QString AmountError(double amount);
    /// Throws TAmountError with the text of AmountError when `amount` cannot be stored.
    static void CheckAmount(double amount);
    /// CheckAmount on the inflow and the outflow of `record`. Every write of
    /// a transaction or a schedule runs it before it changes anything.
    static void CheckAmounts(const TBaseTransaction& record);

    // Transactions ----------------------------------------------------------

    /// Reloads the month table for the current period, positioned on `tid`
    /// (0: the current row).
    void LoadMonthTransactions(int tid);
    void FillMonthTable(int tid);
    /// Fills `record` from the current row of `dataSet` (the month table when nullptr).
    bool ReadTransaction(TTransaction& record, const TDataSet* dataSet = nullptr) const;
    bool ReadBaseTransaction(TBaseTransaction& record, const TDataSet* dataSet = nullptr) const;
    /// Writes `record` into the current row of `dataSet`, the category name too
    /// when `withName` is set; false only when there is no data set.
    bool WriteTransactionFields(const TTransaction& record, TDataSet* dataSet, bool withName) const;
    bool WriteBaseTransactionFields(const TBaseTransaction& record, TDataSet* dataSet, bool withName) const;
    /// Builds a transaction from the quick-add inputs.
    void FillTransaction(TTransaction& record, int typeId, const QString& notes, double amount, int categoryIndex,
                         const QDate& date) const;
    /// Stores a new transaction and appends it to the month table.
    bool AddTransaction(TTransaction& record);
    /// Inserts the record's row; gives the new `tid`.
    int InsertTransactionRow(const TTransaction& record);
    /// Writes the record to its row and to the current row of `dataSet`.
    bool UpdateTransaction(TTransaction& record, TDataSet* dataSet);
    void UpdateTransactionRow(const TTransaction& record);
    void DeleteTransaction(int tid);
    /// Deletes the transactions `tids` in one database transaction: all or none.
    void DeleteTransactions(const QList<int>& tids);
    void SetTransactionCategory(int tid, int catid);
    bool EditTransactionDialog(TTransaction& record);
    /// The transactions dated `from` through `to` of category `catid` (0: none, negative: all).
    std::unique_ptr<TQuery> OpenTransactionList(int catid, const QDate& from, const QDate& to);
    void LocateTransactionDate(const QDate& date);
    void SortTransactions(const QString& fieldNames, bool descending);
    void SetLastChange(int tid, int catid);
    int LastChangedTid() const { return m_lastChangedTid; }
    int LastChangedCatid() const { return m_lastChangedCatid; }

    // Categories ------------------------------------------------------------

    void LoadCategories();
    /// Asks for a new category of `typeId` and stores it; its catid, or -1.
    int AddCategory(int typeId);
    void UpdateCategory(const TCategory& category);
    void DeleteCategory(int catid);
    bool CategoryHasTransactions(int catid);
    void LoadCategoryTotals(int catid);
    void LocateCategory(int catid);
    void RefreshCategoryTransactions(int tid);
    bool EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& allCategories);

    /// The category list of a type: 0 all, 1 and 3 expense, 2 income; nullptr otherwise.
    TUniStringList<TCategory>* CategoryList(int type);
    const TUniStringList<TCategory>* CategoryList(int type) const;
    int IndexOfCategory(int type, int catid) const;
    TCategory* CategoryAt(int type, int index) const;
    int CategoryIdAt(int type, int index) const;
    TCategory* FindCategory(int type, int catid) const;
    QString CategoryName(int type, int catid) const;
    int CategoryType(int type, int catid) const;
    TColor CategoryBackColor(int type, int catid) const;

    /// "Expense" for 1, "Income" for 2, nothing for any other kind.
    static QString TypeText(const QVariant& typeId);

    // Schedule kinds and date rules ------------------------------------------

    /// Fills ScheduleKindNames with the twelve kind names in list order.
    void LoadScheduleKindNames();
    /// The day of the occurrence after `date` for kind `stype`; a null date for
    /// "Random" and unlisted kinds.
    static QDate NextScheduleDate(int stype, const QDate& date);
    /// `date` moved on by `months` months, keeping month ends at month ends.
    static QDate ShiftMonths(int months, const QDate& date);
    /// Position of a kind in ScheduleKindNames, or -1 for an unlisted kind.
    static int ScheduleKindIndex(int stype);
    /// The kind at a position; "Random" (6) for position 0 and any position outside 1..11.
    static int ScheduleKindAt(int position);
    /// The name of a kind, empty for an unlisted kind.
    QString ScheduleKindName(int stype) const;

    // Schedules -------------------------------------------------------------

    /// Expands the due occurrences of schedule `atid` (0: every schedule) into
    /// `sink`; gives how many it handed over.
    int CollectDueOccurrences(int atid, const TOccurrenceSink& sink);
    /// Expands the due occurrences of the row of `table` with key `atid`.
    int ProcessSchedule(TDataSet& table, int atid, const TOccurrenceSink& sink);
    /// Writes an approved occurrence as a transaction and moves its schedule on.
    void ApproveOccurrence(TTransaction& occurrence);
    /// Fills `record` from the current row of `dataSet` (quSchedule when nullptr).
    bool ReadSchedule(TSchedule& record, const TDataSet* dataSet = nullptr) const;
    /// Writes the schedule's fields into the current row of `dataSet`.
    bool WriteScheduleFields(const TSchedule& record, TDataSet& dataSet) const;
    /// Stores a new schedule; its `id` becomes the new `atid`.
    bool InsertSchedule(TSchedule& record);
    /// Writes the schedule to its row.
    bool UpdateSchedule(const TSchedule& record);
    /// Copies what a transaction takes from a schedule into `transaction`.
    static void ScheduleToTransaction(const TSchedule& schedule, TTransaction& transaction);
    /// Re-runs quSchedule positioned on `atid` (0: the current row's).
    void ReloadSchedules(int atid);
    void DeleteSchedule(int atid);

    // Totals ----------------------------------------------------------------

    /// The actual totals, day totals and running total of the current month.
    void ComputeMonthTotals();
    /// The expected totals of the current month from the schedules.
    void ComputeExpectedTotals();
    /// The balance of every transaction dated before `date`.
    double InitialRunningTotal(const QDate& date);
    /// Opens quCategoriesReport with the monthly sums of category `catid` from `from` up to, not including,
    /// `to`, one row per month number `ym`, sorted by it.
    void OpenCategoriesReport(int catid, const QDate& from, const QDate& to);
    /// Opens quRunTotalReport with the monthly inflow and outflow from `from` up to, not including, `to`,
    /// one row per month number `ym`, sorted by it.
    void OpenRunTotalReport(const QDate& from, const QDate& to);
    double ActualIncome() const { return m_actualIncome; }
    double ActualExpense() const { return m_actualExpense; }
    double ActualNet() const { return m_actualNet; }
    double ExpectedIncome() const { return m_expectedIncome; }
    double ExpectedExpense() const { return m_expectedExpense; }
    double RunningTotal() const { return m_runningTotal; }

    // Budget files ----------------------------------------------------------

    /// The start-up of the module: clears its state, chooses the budget file
    /// (ChooseStartupFile) and opens it. False when no file was chosen; the
    /// program then ends without having written anything.
    bool DataModuleCreate();
    /// Replaces BudgetFiles with the registry of the settings file; entries
    /// without a file name are dropped.
    bool LoadBudgetFiles();
    /// Writes BudgetFiles to the settings file; sections of a longer earlier
    /// registry stay in place.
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
    /// Whether `file` names the chosen budget file (by file name).
    bool IsCurrentFile(const TBudgetFile* file) const;
    /// The registry entry to open at start-up: the default file, else the one
    /// opened in the file manager, else the one set up by the first-run
    /// dialog; nullptr when the user chose none.
    TBudgetFile* ChooseStartupFile();
    /// Opens `file`, asking for its password when it has one, and only then
    /// closes the open database, makes a copy of `file` current and saves the
    /// registry. True when `file` is open afterwards; false, with the user told
    /// why and the file that was open still open, when it cannot be opened.
    bool SwitchBudgetFile(const TBudgetFile* file);
    /// The file manager with `select`'s row selected; the entry to open, or nullptr.
    TBudgetFile* ShowFileManager(const TBudgetFile* select);
    /// The welcome dialog in `mode` on `file`, then what the user chose:
    /// create the database, use it, or restore a backup copy into it. True
    /// when that was done; false when the dialog was cancelled (`cancelled`
    /// set) or when it failed (the user was told why; an edited entry is then
    /// as it was). A file to use must be there and be a budget database.
    bool EditBudgetFile(TBudgetFile& file, TWelcomeMode mode, bool* cancelled = nullptr);
    /// The proposed name of a new budget file in the user's documents folder:
    /// quillpurse.qpdt, or the first of quillpurse2, quillpurse3... whose
    /// .qpdt and .mdb are both free on the disk and in the registry (first run
    /// takes the first whatever exists).
    QString DefaultDatabaseName(TWelcomeMode mode) const;
    /// Puts a copy of `backupFile` in the place of `databaseFile`. The copy
    /// must open as a budget database (its password is asked for when it has
    /// one, and kept for opening the restored file when that is the current
    /// file or there is none) and pass the engine's integrity check, and an
    /// existing `databaseFile` is replaced only when the user agrees. The copy
    /// is written beside it and renamed over it in one step; the replaced
    /// file goes to the trash. False, with the database file left in its
    /// place and the reason in `reason` (empty when the user declined), when
    /// a step fails.
    bool RestoreDatabase(const QString& backupFile, const QString& databaseFile, QString* reason = nullptr);

private:
    /// Where a search filter finds what it reads in its data set, looked up
    /// once among the data set's persistent fields; -1 for a missing field.
    struct TSearchFields {
        explicit TSearchFields(const TDataSet& dataSet)
            : name(dataSet.FieldIndex(QStringLiteral("name"))), notes(dataSet.FieldIndex(QStringLiteral("notes"))),
              inflow(dataSet.FieldIndex(QStringLiteral("inflow"))),
              outflow(dataSet.FieldIndex(QStringLiteral("outflow")))
        {
        }
        int name;
        int notes;
        int inflow;
        int outflow;
    };
    /// The search text of a list as read for filtering, read again when the
    /// text or the user's locale has changed.
    const SearchFilter::TSearch& PreparedSearch(TSearchList list) const
    {
        SearchFilter::TSearch& search = m_searches.at(list);
        search.Update(m_searchTexts.at(list));
        return search;
    }
    /// Appends a stored transaction to the month table and notes the change.
    void AppendMonthRow(const TTransaction& record);
    bool TransactionsFilterRecord(const TDataSet& dataSet, int record, const TSearchFields& fields) const;
    bool CategoriesFilterRecord(const TDataSet& dataSet, int record, const TSearchFields& fields) const;
    /// Cleans up what a replace of `path` cut short by a crash left beside it,
    /// or offers the copy of the file back when the file itself is missing.
    void RecoverInterruptedReplace(const QString& path);

    /// How an attempt to open a database file ended.
    enum class TOpenResult { Opened, Failed, Cancelled };
    /// Opens `path` on `connection` with `password`, asking for another one
    /// while it is wrong; Failed with the reason in `error`, Cancelled when the
    /// user gave no password. Shows nothing else.
    TOpenResult OpenKeyed(TDbConnection& connection, const QString& path, QString& password, QString& error);
    /// Opens the budget file `path` on `connection` and brings it up to date,
    /// after every check a budget file must pass; gives false, with the user
    /// told why, when it cannot be used. `password` is the first one tried and
    /// the one that opened it.
    bool OpenBudgetConnection(TDbConnection& connection, const QString& path, QString& password);
    /// The schedule kind names and the categories of the database just
    /// connected; closes it again, with a message, when they cannot be read.
    bool LoadOpenedDatabase();
    static void SynchronizeSchema(TDbConnection& connection);
    /// Opens `file` as the current file and, when it opened, registers a copy
    /// of it; the registered entry, or nullptr.
    TBudgetFile* RegisterOpened(const TBudgetFile& file);
    /// The first-run dialog until the user sets up a file that opens or gives up.
    TBudgetFile* ChooseFirstRunFile();
    /// Creates, checks or restores `file` as the welcome dialog's `choice`
    /// asks; an edited entry that keeps its file name `keptFileName` is not
    /// checked again. False, with the user told why, when that failed.
    bool CarryOutWelcomeChoice(const TBudgetFile& file, TWelcomeChoice choice, const QString& backupFileName,
                               const QString& keptFileName);
    /// Whether `backupFile` opens as a budget database (asking for its
    /// password when it has one) and passes the engine's integrity check;
    /// `password` is the one that opened it, `reason` why it failed.
    bool CheckBackupCopy(const QString& backupFile, QString& password, QString& reason);
    void ShowMessage(const QString& text);
    void ShowError(const QString& text);
    bool AskYesNo(const QString& text);
    void SetupTransactionComponents();
    void SetupCategoryComponents();
    void SetupScheduleComponents();
    void SetupTotalsComponents();
    bool ScheduleFilterRecord(const TDataSet& dataSet, int record, const TSearchFields& fields) const;
    /// Points quTransCat at the category of the current row of quCategories.
    void CategoriesCurrentChanged();
    void ConnectionExecuted(int rowsAffected);

    TDialogSeam* m_dialogs = nullptr;
    std::optional<TBudgetFile> m_currentFile;
    QString m_databasePassword;
    bool m_modified = false;
    bool m_lastOpenWrongPassword = false;
    QDate m_periodStart;
    QDate m_periodEnd;
    QDate m_today;
    std::array<QString, 4> m_searchTexts;
    mutable std::array<SearchFilter::TSearch, 4> m_searches; // by list, kept by PreparedSearch
    QString m_sortFields;
    bool m_sortDescending = false;
    int m_lastChangedTid = 0;
    int m_lastChangedCatid = -1;
    double m_actualIncome = 0;
    double m_actualExpense = 0;
    double m_actualNet = 0;
    double m_expectedIncome = 0;
    double m_expectedExpense = 0;
    double m_runningTotal = 0;
};

/// The program's one data module, created first at start-up.
extern Tdm* dm;
