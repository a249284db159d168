// Performs one kind of user action on a budget file over and over, through
// the data module as the windows call it, until it is killed:
//
//   crash_driver <folder> <action> <round> [--password <pw>]
//
// <folder> holds quillpurse.ini and the budget file; at the first run the
// driver makes both (the budget registered as the default "Test") and the
// data the action needs, later runs open the default through the program's
// start-up. <round> makes every name the run writes its own.
//
// Standard output, a line each, flushed at once:
//   ready                      set up, the loop starts
//   begin <action> <id> ...    an action starts
//   done <action> <id> ...     it returned, having succeeded
//   message: / question:       what the program told or asked the user
//   failed: <why>              an action failed; the driver ends
// A kill can cut the last line short; the harness reads whole lines only.

#include "BudgetColumns.h"
#include "ScheduleRules.h"
#include "TOfxReader.h"
#include "TPrintingDialogs.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <deque>
#include <stdexcept>

namespace {

// The day the driver takes for today, so that schedules fall due the same way in every run.
const QDate Today(2026, 6, 15);
const QString Alias = QStringLiteral("Test");

void Print(const QString& line)
{
    TPrintingDialogs::Print(line);
}

void Require(bool succeeded, const QString& what)
{
    if (!succeeded)
        throw std::runtime_error(what.toStdString());
}

/// The catid of the category `name`, or 0.
int CatidNamed(const QString& name)
{
    for (const TCategory* category : dm->Categories().CategoriesByName())
        if (category->name == name)
            return category->catid;
    return 0;
}

/// The expense category that quick adds and imported lines go to.
int ExpenseCatid()
{
    return CatidNamed(QStringLiteral("Groceries"));
}

/// The side bar's quick add: an expense of "Groceries", dated today.
int QuickAdd(const QString& notes, double amount)
{
    TCategoryStore& categories = dm->Categories();
    const int index = categories.IndexOfCategory(TransactionType::Expense, ExpenseCatid());
    Require(index >= 0, QStringLiteral("no expense category"));
    TTransaction record;
    dm->Transactions().FillTransaction(record, TransactionType::Expense, notes, amount, index, dm->Today());
    Require(dm->Transactions().AddTransaction(record), QStringLiteral("quick add"));
    return record.id;
}

/// The amount an edit or a quick add writes for step `step`: the harness works it out again.
double StepAmount(int step)
{
    return 1 + step % 997 + 0.25;
}

class TDriver
{
public:
    TDriver(Tdm& module, TPrintingDialogs& dialogs, const QDir& folder, int round)
        : m_module(module), m_dialogs(dialogs), m_folder(folder), m_round(round)
    {
    }

    /// Makes the budget file and what `action` works on; false when it could not.
    bool SetUp(const QString& action)
    {
        const QString fileName = m_folder.filePath(QStringLiteral("budget.qpdt"));
        TDbConnection::CreateDatabase(fileName);
        TBudgetFileRegistry& registry = m_module.FileRegistry();
        TBudgetFile* file =
            registry.BudgetFiles.Add(Alias, std::make_unique<TBudgetFile>(TBudgetFile{fileName, Alias}));
        registry.SaveBudgetFiles();
        // Those runs start without a default and open their entry from the
        // file manager, as the user does, until their first Save As makes
        // the entry the default.
        if (action == QStringLiteral("saveas"))
            m_dialogs.fileManagerAlias = Alias;
        else
            registry.SetDefaultFile(file);
        m_module.Connection().SetCurrentFile(file);
        m_module.Connection().OpenBudgetDatabase();
        if (!m_module.IsConnected())
            return false;
        m_module.Period().SetMonth(Today);
        m_dialogs.nextCategoryName = QStringLiteral("Groceries");
        m_module.Categories().AddCategory(TransactionType::Expense);
        if (action == QStringLiteral("edit")) {
            for (int i = 0; i < EditedRows; ++i)
                QuickAdd(QStringLiteral("e%1 0.0").arg(i), StepAmount(0));
        } else if (action == QStringLiteral("merge")) {
            m_dialogs.nextCategoryName = QStringLiteral("Merged into");
            m_module.Categories().AddCategory(TransactionType::Expense);
        }
        return true;
    }

    /// Runs `action` once more; throws when it failed.
    void Step(const QString& action)
    {
        ++m_step;
        const QString id = QStringLiteral("%1.%2").arg(m_round).arg(m_step);
        if (action == QStringLiteral("quickadd"))
            QuickAddStep(id);
        else if (action == QStringLiteral("edit"))
            EditStep(id);
        else if (action == QStringLiteral("delete"))
            DeleteStep(id);
        else if (action == QStringLiteral("approve"))
            ApproveStep(id);
        else if (action == QStringLiteral("merge"))
            MergeStep(id);
        else if (action == QStringLiteral("import"))
            ImportStep(id);
        else if (action == QStringLiteral("backup"))
            BackupStep(id);
        else if (action == QStringLiteral("compact"))
            CompactStep(id);
        else if (action == QStringLiteral("password"))
            PasswordStep(id);
        else if (action == QStringLiteral("saveas"))
            SaveAsStep(id);
        else if (action == QStringLiteral("restore"))
            RestoreStep(id);
        else
            throw std::runtime_error("unknown action");
    }

private:
    static constexpr int EditedRows = 20;
    static constexpr int GroupSize = 4;
    static constexpr int LinesPerStatement = 3;

    void QuickAddStep(const QString& id)
    {
        Print(QStringLiteral("begin quickadd ") + id);
        QuickAdd(QStringLiteral("q ") + id, StepAmount(m_step));
        Print(QStringLiteral("done quickadd q ") + id);
    }

    // The editor's OK on one of the rows made at set-up: new notes and amount.
    void EditStep(const QString& id)
    {
        TTransactionStore& store = m_module.Transactions();
        const int row = m_step % EditedRows;
        // The rows are this month's: the month table holds them.
        store.LoadMonthTransactions(0);
        TDataSet& month = store.tmTransactions;
        const QString prefix = QStringLiteral("e%1 ").arg(row);
        int tid = 0;
        for (month.First(); !month.Eof(); month.Next()) {
            if (month.AsString(TransactionColumns::notes).startsWith(prefix))
                tid = int(month.AsInteger(TransactionColumns::tid));
        }
        Require(tid > 0, QStringLiteral("edited row %1 not found").arg(row));
        store.LoadMonthTransactions(tid);
        TTransaction record;
        Require(store.ReadTransaction(record) && record.id == tid, QStringLiteral("reading the edited row"));
        record.notes = QStringLiteral("e%1 %2").arg(row).arg(id);
        record.outflow = StepAmount(m_step);
        Print(QStringLiteral("begin edit %1 %2").arg(id).arg(tid));
        Require(store.UpdateTransaction(record, &store.tmTransactions), QStringLiteral("edit"));
        Print(QStringLiteral("done edit %1 %2").arg(id).arg(tid));
    }

    // Rows added one by one, then deleted together as the Transactions page deletes a selection.
    void DeleteStep(const QString& id)
    {
        QList<int> tids;
        for (int i = 0; i < GroupSize; ++i)
            tids.append(QuickAdd(QStringLiteral("d %1 #%2").arg(id).arg(i), StepAmount(m_step)));
        Print(QStringLiteral("done addgroup ") + id);
        Print(QStringLiteral("begin delete ") + id);
        m_module.Transactions().DeleteTransactions(tids);
        Print(QStringLiteral("done delete ") + id);
    }

    // The approval window's OK on one due occurrence; a schedule with years
    // of daily occurrences is added when none is left.
    void ApproveStep(const QString& id)
    {
        TScheduleStore& schedules = m_module.Schedules();
        if (m_due.empty()) {
            schedules.CollectDueOccurrences(
                0, [this](std::unique_ptr<TTransaction> occurrence) { m_due.push_back(std::move(occurrence)); });
        }
        if (m_due.empty()) {
            TSchedule schedule;
            TScheduleStore::FillSchedule(schedule, TransactionType::Expense, false, QStringLiteral("a ") + id, 5,
                                         ExpenseCatid(), ScheduleRules::ScheduleKind::Daily, QDate(),
                                         Today.addYears(-10));
            Require(schedules.InsertSchedule(schedule), QStringLiteral("adding a schedule"));
            Print(QStringLiteral("done schedule %1 %2").arg(id).arg(schedule.id));
            return;
        }
        const std::unique_ptr<TTransaction> occurrence = std::move(m_due.front());
        m_due.pop_front();
        const QString what =
            QStringLiteral("%1 %2 %3").arg(id).arg(occurrence->atid).arg(occurrence->date.toString(Qt::ISODate));
        Print(QStringLiteral("begin approve ") + what);
        schedules.ApproveOccurrence(*occurrence);
        Print(QStringLiteral("done approve ") + what);
    }

    // A category with transactions, a schedule and a learned pattern, merged into "Merged into".
    void MergeStep(const QString& id)
    {
        TCategoryStore& categories = m_module.Categories();
        m_dialogs.nextCategoryName = QStringLiteral("m ") + id;
        const int catid = categories.AddCategory(TransactionType::Expense);
        Require(catid > 0, QStringLiteral("adding a category"));
        for (int i = 0; i < GroupSize; ++i) {
            TTransaction record;
            record.date = Today;
            record.typeId = TransactionType::Expense;
            record.catid = catid;
            record.outflow = StepAmount(m_step);
            record.notes = QStringLiteral("m %1 #%2").arg(id).arg(i);
            Require(m_module.Transactions().AddTransaction(record), QStringLiteral("adding a transaction"));
        }
        TSchedule schedule;
        TScheduleStore::FillSchedule(schedule, TransactionType::Expense, false, QStringLiteral("m ") + id, 5, catid,
                                     ScheduleRules::ScheduleKind::Monthly, QDate(), Today.addMonths(1));
        Require(m_module.Schedules().InsertSchedule(schedule), QStringLiteral("adding a schedule"));
        m_module.LearnedPatterns().LearnPattern(QStringLiteral("shop ") + id, catid);
        Print(QStringLiteral("done prepare %1 %2").arg(id).arg(catid));
        const int into = CatidNamed(QStringLiteral("Merged into"));
        Require(into > 0, QStringLiteral("no category to merge into"));
        Print(QStringLiteral("begin merge %1 %2").arg(id).arg(catid));
        categories.MergeCategory(catid, into);
        Print(QStringLiteral("done merge %1 %2").arg(id).arg(catid));
    }

    // A statement of its own each time, read by the program's reader and written as the import window writes it.
    void ImportStep(const QString& id)
    {
        const QString statement = m_folder.filePath(QStringLiteral("statement.ofx"));
        QSaveFile file(statement);
        Require(file.open(QIODevice::WriteOnly), QStringLiteral("writing the statement"));
        QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
                          "<CURDEF>USD\n<BANKACCTFROM>\n<ACCTID>1234-5\n</BANKACCTFROM>\n<BANKTRANLIST>\n";
        for (int i = 0; i < LinesPerStatement; ++i)
            text += QStringLiteral("<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20260602\n<TRNAMT>-%1.50\n<FITID>%2-%3\n"
                                   "<NAME>SHOP %2 %3\n</STMTTRN>\n")
                        .arg((m_round * 10000 + m_step) * LinesPerStatement + i)
                        .arg(id)
                        .arg(i)
                        .toLatin1();
        text += "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
        file.write(text);
        Require(file.commit(), QStringLiteral("writing the statement"));

        std::vector<std::unique_ptr<TTransaction>> owned;
        const TStatementReadResult read = ReadStatementFile(
            statement, Today, [&owned](std::unique_ptr<TTransaction> line) { owned.push_back(std::move(line)); });
        Require(read.ok() && owned.size() == LinesPerStatement, QStringLiteral("reading the statement"));
        std::vector<TTransaction*> lines;
        for (const auto& line : owned) {
            line->catid = ExpenseCatid();
            lines.push_back(line.get());
        }
        const std::vector<TLineReview> reviews = m_module.Imports().ReviewLines(lines);
        for (const TLineReview& review : reviews)
            Require(review.checked, QStringLiteral("a new line not offered"));
        Print(QStringLiteral("begin import ") + id);
        const TImportWriteResult written = m_module.Imports().WriteLines(lines);
        Require(written.failed < 0 && written.written == LinesPerStatement, written.error);
        Print(QStringLiteral("done import ") + id);
    }

    void BackupStep(const QString& id)
    {
        QuickAdd(QStringLiteral("b ") + id, StepAmount(m_step));
        Print(QStringLiteral("done quickadd b ") + id);
        Print(QStringLiteral("begin backup ") + id);
        Require(m_module.Backups().BackupDatabase(true), QStringLiteral("backup"));
        Reopen();
        const QStringList history = m_module.Backups().HistoryList(Alias);
        Require(!history.isEmpty(), QStringLiteral("backup not in the history"));
        Print(QStringLiteral("done backup %1 %2").arg(id, history.constLast()));
    }

    void CompactStep(const QString& id)
    {
        QuickAdd(QStringLiteral("c ") + id, StepAmount(m_step));
        Print(QStringLiteral("done quickadd c ") + id);
        Print(QStringLiteral("begin compact ") + id);
        Require(m_module.Maintenance().CompactCurrentDatabase(), QStringLiteral("compaction"));
        Reopen();
        Print(QStringLiteral("done compact ") + id);
    }

    // Every third change takes the password away again.
    void PasswordStep(const QString& id)
    {
        QuickAdd(QStringLiteral("p ") + id, StepAmount(m_step));
        Print(QStringLiteral("done quickadd p ") + id);
        const QString password = m_step % 3 == 0 ? QString() : QStringLiteral("pw ") + id;
        if (password.isEmpty() && m_module.Connection().DatabasePassword().isEmpty())
            return;
        Print(QStringLiteral("begin password %1 %2").arg(id, password));
        Require(m_module.Maintenance().ChangeDatabasePassword(password), QStringLiteral("password change"));
        m_dialogs.password = password;
        m_module.Connection().SetDatabasePassword(password);
        Reopen();
        Print(QStringLiteral("done password %1 %2").arg(id, password));
    }

    // Saved under the other of two names in turn, replacing the copy there.
    void SaveAsStep(const QString& id)
    {
        QuickAdd(QStringLiteral("s ") + id, StepAmount(m_step));
        Print(QStringLiteral("done quickadd s ") + id);
        const bool onFirst = QFileInfo(m_module.Connection().CurrentFileName()).fileName() == "budget.qpdt";
        const QString target =
            m_folder.filePath(onFirst ? QStringLiteral("other.qpdt") : QStringLiteral("budget.qpdt"));
        Print(QStringLiteral("begin saveas %1 %2").arg(id, target));
        Require(m_module.Files().SaveDatabaseAs(target), QStringLiteral("save as"));
        Print(QStringLiteral("done saveas %1 %2").arg(id, target));
    }

    // A backup copy, a row added after it, and the copy put back, which takes the row away again.
    void RestoreStep(const QString& id)
    {
        QuickAdd(QStringLiteral("r %1 kept").arg(id), StepAmount(m_step));
        Print(QStringLiteral("done quickadd r %1 kept").arg(id));
        Require(m_module.Backups().BackupDatabase(true), QStringLiteral("backup"));
        Reopen();
        const QString copy = m_module.Backups().HistoryList(Alias).constLast();
        QuickAdd(QStringLiteral("r %1 undone").arg(id), StepAmount(m_step));
        Print(QStringLiteral("done quickadd r %1 undone").arg(id));
        Print(QStringLiteral("begin restore ") + id);
        QString reason;
        const QString target = m_module.Connection().CurrentFileName();
        Require(m_module.Maintenance().RestoreDatabase(copy, target, &reason, m_module.Connection().DatabasePassword()),
                QStringLiteral("restore: ") + reason);
        Reopen();
        Print(QStringLiteral("done restore ") + id);
    }

    // The file operations leave the file closed; the window opens it again.
    void Reopen()
    {
        m_module.Connection().OpenBudgetDatabase();
        m_module.Period().SetMonth(Today);
        Require(m_module.Connection().IsConnected(), QStringLiteral("reopening"));
    }

    Tdm& m_module;
    TPrintingDialogs& m_dialogs;
    QDir m_folder;
    int m_round = 0;
    int m_step = 0;
    std::deque<std::unique_ptr<TTransaction>> m_due;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    const QDir folder(arguments.at(1));
    const QString action = arguments.at(2);
    const int round = arguments.at(3).toInt();
    QStandardPaths::setTestModeEnabled(true);

    Tdm module(folder.filePath(QStringLiteral("quillpurse.ini")));
    dm = &module;
    TPrintingDialogs dialogs;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--password")); at > 0 && at + 1 < arguments.size())
        dialogs.password = arguments.at(at + 1);
    dialogs.RegisterWith(module);
    if (action == QStringLiteral("saveas"))
        dialogs.fileManagerAlias = Alias;
    module.Period().SetToday(Today);

    TDriver driver(module, dialogs, folder, round);
    try {
        const bool firstRun = !QFileInfo::exists(folder.filePath(QStringLiteral("quillpurse.ini")));
        if (firstRun)
            Require(driver.SetUp(action), QStringLiteral("setting up"));
        else
            Require(module.DataModuleCreate() && module.IsConnected(), QStringLiteral("opening at start-up"));
        module.Period().SetMonth(Today);
        Print(QStringLiteral("ready"));
        for (;;)
            driver.Step(action);
    } catch (const std::exception& error) {
        Print(QStringLiteral("failed: ") + QString::fromUtf8(error.what()));
    }
    module.Connection().SetModified(false);
    dm = nullptr;
    return 1;
}
