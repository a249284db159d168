#include "TApplicationSchema.h"

#include <QStringList>

namespace {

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
    auto categories = NewTable(QStringLiteral("categories"));
    categories->AddField(QStringLiteral("catid"), fkCounter);
    categories->AddField(QStringLiteral("name"), fkText, 31);
    categories->AddField(QStringLiteral("typeid"), fkTinyInt);
    categories->AddField(QStringLiteral("color"), fkText, 15);
    categories->AddField(QStringLiteral("backcolor"), fkText, 15);
    AddTable(std::move(categories));

    auto schedule = NewTable(QStringLiteral("schedule"));
    schedule->AddField(QStringLiteral("atid"), fkCounter);
    schedule->AddField(QStringLiteral("tnext"), fkDateTime);
    schedule->AddField(QStringLiteral("tend"), fkDateTime);
    schedule->AddField(QStringLiteral("stype"), fkTinyInt);
    schedule->AddField(QStringLiteral("inflow"), fkMoney);
    schedule->AddField(QStringLiteral("outflow"), fkMoney);
    schedule->AddField(QStringLiteral("catid"), fkInteger);
    schedule->AddField(QStringLiteral("typeid"), fkTinyInt);
    schedule->AddField(QStringLiteral("notes"), fkText, 50);
    schedule->AddField(QStringLiteral("hold"), fkTinyInt);
    AddTable(std::move(schedule));

    auto transactions = NewTable(QStringLiteral("transactions"));
    transactions->AddField(QStringLiteral("tid"), fkCounter);
    transactions->AddField(QStringLiteral("tdate"), fkDateTime);
    transactions->AddField(QStringLiteral("inflow"), fkMoney);
    transactions->AddField(QStringLiteral("outflow"), fkMoney);
    transactions->AddField(QStringLiteral("catid"), fkInteger);
    transactions->AddField(QStringLiteral("typeid"), fkTinyInt);
    transactions->AddField(QStringLiteral("atid"), fkInteger);
    transactions->AddField(QStringLiteral("notes"), fkText, 51);
    transactions->AddField(QStringLiteral("reference"), fkText, 63);
    transactions->AddField(QStringLiteral("account"), fkText, 24);
    transactions->AddIndex(QStringLiteral("tdate"), QStringLiteral("tdate"));
    transactions->AddIndex(QStringLiteral("catid"), QStringLiteral("catid"));
    transactions->AddIndex(QStringLiteral("typeid"), QStringLiteral("typeid"));
    transactions->AddIndex(QStringLiteral("atid"), QStringLiteral("atid"));
    transactions->AddIndex(QStringLiteral("reference"), QStringLiteral("reference"));
    AddTable(std::move(transactions));

    auto catimle = NewTable(QStringLiteral("catimle"));
    catimle->AddField(QStringLiteral("cilid"), fkCounter);
    catimle->AddField(QStringLiteral("patterntype"), fkTinyInt);
    catimle->AddField(QStringLiteral("pattern"), fkText, 51);
    catimle->AddField(QStringLiteral("catid"), fkInteger);
    catimle->AddField(QStringLiteral("vorder"), fkInteger);
    catimle->AddIndex(QStringLiteral("vorder"), QStringLiteral("vorder"));
    AddTable(std::move(catimle));
}

QStringList TApplicationSchema::KeyColumns(const QString& table)
{
    // The later additions (transactions.reference and account, the table
    // catimle) are what older files lack; these were there from the start.
    const QString name = table.toLower();
    if (name == QLatin1String("categories"))
        return {QStringLiteral("catid"), QStringLiteral("name"), QStringLiteral("typeid")};
    if (name == QLatin1String("schedule"))
        return {QStringLiteral("atid"),    QStringLiteral("tnext"), QStringLiteral("stype"), QStringLiteral("inflow"),
                QStringLiteral("outflow"), QStringLiteral("catid"), QStringLiteral("typeid")};
    if (name == QLatin1String("transactions"))
        return {QStringLiteral("tid"),     QStringLiteral("tdate"), QStringLiteral("inflow"),
                QStringLiteral("outflow"), QStringLiteral("catid"), QStringLiteral("typeid")};
    if (name == QLatin1String("catimle"))
        return {QStringLiteral("cilid"), QStringLiteral("pattern"), QStringLiteral("catid")};
    return {};
}

QString TApplicationSchema::ForeignReason(const TUniStringList<TTableStructure>& present) const
{
    bool budgetTableFound = false;
    for (int t = 0; t < Tables.Count(); ++t) {
        const QString name = Tables.Objects(t)->Name;
        const TTableStructure* table = present.Find(name);
        if (!table)
            continue;
        budgetTableFound = true;
        for (const QString& column : KeyColumns(name)) {
            if (!table->Fields.Find(column))
                return QStringLiteral("its table \"%1\" has no column \"%2\".").arg(table->Name, column);
        }
    }
    if (budgetTableFound || present.Count() == 0)
        return {};
    QStringList names;
    for (int t = 0; t < present.Count() && t < 3; ++t)
        names.append(QLatin1Char('"') + present.Objects(t)->Name + QLatin1Char('"'));
    if (present.Count() > 3)
        names.append(QStringLiteral("..."));
    return QStringLiteral("it holds another program's tables (%1).").arg(names.join(QStringLiteral(", ")));
}
