/*
 * Describes the budget database and judges whether an existing file belongs to it. The constructor
 * adds each table as a named structure with typed fields and indexes, in a fixed order. KeyColumns
 * names the columns every version's table has. ForeignReason walks this schema's own tables, looks
 * each up among the tables a file holds, and reports the first key column missing. When none of a
 * file's tables is the budget's, it lists the file's tables instead.
 */
#include "TApplicationSchema.h"

#include "BudgetColumns.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// Gives a named, empty table structure; AddTable later takes ownership of it by move.
std::unique_ptr<TTableStructure> NewTable(const QString& name)
{
    auto table = std::make_unique<TTableStructure>();
    table->Name = name;
    return table;
}

} // namespace

TApplicationSchema::TApplicationSchema()
{
    // No column is NOT NULL or has a default; the program writes every value itself.
    auto categories = NewTable(CategoryColumns::Table);
    categories->AddField(CategoryColumns::catid, fkCounter);
    categories->AddField(CategoryColumns::name, fkText, 31);
    categories->AddField(CategoryColumns::typeId, fkTinyInt);
    categories->AddField(CategoryColumns::color, fkText, 15);
    categories->AddField(CategoryColumns::backcolor, fkText, 15);
    AddTable(std::move(categories));

    auto schedule = NewTable(ScheduleColumns::Table);
    schedule->AddField(ScheduleColumns::atid, fkCounter);
    schedule->AddField(ScheduleColumns::tnext, fkDateTime);
    schedule->AddField(ScheduleColumns::tend, fkDateTime);
    schedule->AddField(ScheduleColumns::stype, fkTinyInt);
    schedule->AddField(ScheduleColumns::inflow, fkMoney);
    schedule->AddField(ScheduleColumns::outflow, fkMoney);
    schedule->AddField(ScheduleColumns::catid, fkInteger);
    schedule->AddField(ScheduleColumns::typeId, fkTinyInt);
    schedule->AddField(ScheduleColumns::notes, fkText, 50);
    schedule->AddField(ScheduleColumns::hold, fkTinyInt);
    // Added last: an older file gains it by ALTER TABLE, and an older program
    // leaves it alone.
    schedule->AddField(ScheduleColumns::tstart, fkDateTime);
    AddTable(std::move(schedule));

    auto transactions = NewTable(TransactionColumns::Table);
    transactions->AddField(TransactionColumns::tid, fkCounter);
    transactions->AddField(TransactionColumns::tdate, fkDateTime);
    transactions->AddField(TransactionColumns::inflow, fkMoney);
    transactions->AddField(TransactionColumns::outflow, fkMoney);
    transactions->AddField(TransactionColumns::catid, fkInteger);
    transactions->AddField(TransactionColumns::typeId, fkTinyInt);
    transactions->AddField(TransactionColumns::atid, fkInteger);
    transactions->AddField(TransactionColumns::notes, fkText, 51);
    transactions->AddField(TransactionColumns::reference, fkText, 63);
    transactions->AddField(TransactionColumns::account, fkText, 24);
    // AddIndex takes an index name and a comma-separated column list; these one-column indexes
    // bear the name of their column.
    transactions->AddIndex(TransactionColumns::tdate, TransactionColumns::tdate);
    // Holds every value the month sums read (TMonthSums), in date order, so
    // that reading them, and a month's totals, never touch the table's rows.
    transactions->AddIndex(QStringLiteral("tdate_sums"),
                           QStringList{TransactionColumns::tdate, TransactionColumns::catid, TransactionColumns::inflow,
                                       TransactionColumns::outflow}
                               .join(u','));
    transactions->AddIndex(TransactionColumns::catid, TransactionColumns::catid);
    transactions->AddIndex(TransactionColumns::typeId, TransactionColumns::typeId);
    transactions->AddIndex(TransactionColumns::atid, TransactionColumns::atid);
    transactions->AddIndex(TransactionColumns::reference, TransactionColumns::reference);
    AddTable(std::move(transactions));

    auto catimle = NewTable(ImportPatternColumns::Table);
    catimle->AddField(ImportPatternColumns::cilid, fkCounter);
    catimle->AddField(ImportPatternColumns::patterntype, fkTinyInt);
    catimle->AddField(ImportPatternColumns::pattern, fkText, 51);
    catimle->AddField(ImportPatternColumns::catid, fkInteger);
    catimle->AddField(ImportPatternColumns::vorder, fkInteger);
    catimle->AddIndex(ImportPatternColumns::vorder, ImportPatternColumns::vorder);
    AddTable(std::move(catimle));

    // Added last and on its own, so that older files gain it without any of
    // their tables being rebuilt.
    auto imported = NewTable(ImportedColumns::Table);
    imported->AddField(ImportedColumns::impid, fkCounter);
    imported->AddField(ImportedColumns::account, fkText, 32);
    imported->AddField(ImportedColumns::reference, fkText, 63);
    imported->AddField(ImportedColumns::amount, fkMoney);
    imported->AddField(ImportedColumns::tid, fkInteger);
    // Index names are one name space for the whole file: "reference" is the transactions'.
    imported->AddIndex(QStringLiteral("impreference"), ImportedColumns::reference);
    AddTable(std::move(imported));
}

// The name is lower-cased before it is compared, so the match holds only for lower-case Table
// names. The imported table gets an empty list, so it never fails for a missing column.
QStringList TApplicationSchema::KeyColumns(const QString& table)
{
    // The later additions (transactions.reference and account, the table
    // catimle) are what older files lack; these were there from the start.
    const QString name = table.toLower();
    if (name == CategoryColumns::Table)
        return {CategoryColumns::catid, CategoryColumns::name, CategoryColumns::typeId};
    if (name == ScheduleColumns::Table)
        return {ScheduleColumns::atid,    ScheduleColumns::tnext, ScheduleColumns::stype, ScheduleColumns::inflow,
                ScheduleColumns::outflow, ScheduleColumns::catid, ScheduleColumns::typeId};
    if (name == TransactionColumns::Table)
        return {TransactionColumns::tid,     TransactionColumns::tdate, TransactionColumns::inflow,
                TransactionColumns::outflow, TransactionColumns::catid, TransactionColumns::typeId};
    if (name == ImportPatternColumns::Table)
        return {ImportPatternColumns::cilid, ImportPatternColumns::pattern, ImportPatternColumns::catid};
    return {};
}

QString TApplicationSchema::ForeignReason(const TUniStringList<TTableStructure>& present) const
{
    bool budgetTableFound = false;
    // Tables are checked in definition order, so a file that lacks several key columns is told
    // only the first: the earliest table, then that table's earliest key column.
    for (int t = 0; t < Tables.Count(); ++t) {
        const QString name = Tables.Objects(t)->Name;
        const TTableStructure* table = present.Find(name);
        if (!table)
            continue;
        budgetTableFound = true;
        for (const QString& column : KeyColumns(name)) {
            // Returns at once, naming the table as the file spells it.
            if (!table->Fields.Find(column))
                return QCoreApplication::translate("TApplicationSchema", "its table \"%1\" has no column \"%2\".")
                    .arg(table->Name, column);
        }
    }
    // A file with a budget table whose key columns are all there passes, whatever other tables it
    // has. A file with no tables passes too.
    if (budgetTableFound || present.Count() == 0)
        return {};
    QStringList names;
    // At most three names are shown. Tables a, b, c and d give "a", "b", "c", ... in the message.
    for (int t = 0; t < present.Count() && t < 3; ++t)
        names.append(QLatin1Char('"') + present.Objects(t)->Name + QLatin1Char('"'));
    if (present.Count() > 3)
        names.append(QStringLiteral("..."));
    return QCoreApplication::translate("TApplicationSchema", "it holds another program's tables (%1).")
        .arg(names.join(QStringLiteral(", ")));
}
