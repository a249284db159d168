#pragma once

#include "StoredValues.h"
#include "TScriptedDialogs.h"
#include "Tdm.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>

/// A data module over a fresh budget file in a temporary folder, with its own
/// settings file there and the scripted dialog seam. It is the program's `dm`
/// while it lives.
class TBudgetFixture
{
public:
    TBudgetFixture()
    {
        QVERIFY2(dir.isValid(), "no temporary folder");
        fileName = dir.filePath(QStringLiteral("budget.qpdt"));
        module = std::make_unique<Tdm>(dir.filePath(QStringLiteral("quillpurse.ini")));
        dialogs.RegisterWith(*module);
        dm = module.get();
        file.FileName = fileName;
        file.Alias = QStringLiteral("Test");
        TDbConnection::CreateDatabase(fileName);
        module->Connection().SetCurrentFile(&file);
        module->Connection().OpenBudgetDatabase();
    }
    ~TBudgetFixture()
    {
        module.reset();
        dm = nullptr;
    }
    TBudgetFixture(const TBudgetFixture&) = delete;
    TBudgetFixture& operator=(const TBudgetFixture&) = delete;

    /// Inserts a category row directly; gives its catid.
    int AddCategoryRow(const QString& name, int typeId)
    {
        module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO categories (name, typeid) VALUES (:name, :typeid)"),
            {{QStringLiteral("name"), name}, {QStringLiteral("typeid"), typeId}});
        return static_cast<int>(module->Connection().dbConnection.LastInsertId());
    }

    /// The editors' usual choice of categories, loaded: expenses Groceries and
    /// Rent, income Salary and Bonus. Gives each name's catid.
    QHash<QString, int> AddEditorCategories()
    {
        QHash<QString, int> catids;
        for (const auto& [name, kind] : {std::pair{"Groceries", 1}, {"Rent", 1}, {"Salary", 2}, {"Bonus", 2}})
            catids[QString::fromLatin1(name)] = AddCategoryRow(QString::fromLatin1(name), kind);
        module->Categories().LoadCategories();
        return catids;
    }

    /// Inserts a schedule row directly; gives its atid. The amount goes where its kind puts it.
    int AddScheduleRow(int stype, const QDate& tnext, const QDate& tend, int typeId, double amount, int catid, int hold,
                       const QString& notes)
    {
        const bool inflow = typeId == TransactionType::Income || typeId == TransactionType::Refund;
        module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold) "
                           "VALUES (:tnext, :tend, :stype, :inflow, :outflow, :catid, :typeid, :notes, :hold)"),
            {{QStringLiteral("tnext"), StoredValues::DateToStored(tnext)},
             {QStringLiteral("tend"), StoredValues::DateToStored(tend)},
             {QStringLiteral("stype"), stype},
             {QStringLiteral("inflow"), StoredValues::MoneyToStored(inflow ? amount : 0)},
             {QStringLiteral("outflow"), StoredValues::MoneyToStored(inflow ? 0 : amount)},
             {QStringLiteral("catid"), catid},
             {QStringLiteral("typeid"), typeId},
             {QStringLiteral("notes"), notes},
             {QStringLiteral("hold"), hold}});
        return static_cast<int>(module->Connection().dbConnection.LastInsertId());
    }

    /// Inserts a transaction row directly; gives its tid. The amount goes where its kind puts it.
    int AddTransactionRow(const QDate& date, int typeId, double amount, int catid, const QString& notes = {})
    {
        const bool inflow = typeId == TransactionType::Income || typeId == TransactionType::Refund;
        module->Connection().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                           "VALUES (:tdate, :inflow, :outflow, :catid, :typeid, 0, :notes)"),
            {{QStringLiteral("tdate"), date},
             {QStringLiteral("inflow"), StoredValues::MoneyToStored(inflow ? amount : 0)},
             {QStringLiteral("outflow"), StoredValues::MoneyToStored(inflow ? 0 : amount)},
             {QStringLiteral("catid"), catid},
             {QStringLiteral("typeid"), typeId},
             {QStringLiteral("notes"), notes}});
        return static_cast<int>(module->Connection().dbConnection.LastInsertId());
    }

    QTemporaryDir dir;
    QString fileName;
    TBudgetFile file;
    TScriptedDialogs dialogs;
    std::unique_ptr<Tdm> module;
};
