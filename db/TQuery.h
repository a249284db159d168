#pragma once

#include "TDataSet.h"
#include "TDbParams.h"

#include <QString>
#include <QStringList>
#include <vector>

class TDbConnection;

/// A data set filled by a SELECT with `:name` parameters.
///
/// Fields added before Open are kept ("persistent fields"): result columns are
/// matched to them by name and converted to their type; columns without such a
/// field get one, typed from the column's declared type (MONEY gives Money,
/// DATETIME gives Date, INTEGER and TINYINT give Integer, FLOAT gives Float,
/// TEXT gives Text) or else from the values (all integers give Integer, all
/// numbers Float, all texts Text). Fields with no matching column stay null.
/// Money columns hold stored ten-thousandths and Date columns stored
/// YYYY-MM-DD texts; the fields carry the amounts and dates.
///
/// Parameter names keep the spelling of the text; the operations on them
/// ignore letter case.
class TQuery : public TDataSet
{
    Q_OBJECT

public:
    explicit TQuery(QObject* parent = nullptr);
    TQuery(TDbConnection* connection, const QString& sql, QObject* parent = nullptr);

    void SetConnection(TDbConnection* connection);
    TDbConnection* Connection() const;

    /// Sets the SQL text; closes the query and finds its `:name` parameters
    /// (outside quotes and comments; `::` is none), whose values start null.
    void SetSQL(const QString& sql);
    QString SQL() const;

    /// The parameters in the order they first appear, each once.
    QStringList ParamNames() const;
    bool HasParam(const QString& name) const;
    QVariant ParamValue(const QString& name) const;
    /// Sets a parameter's value (bound as TDbParams says); false when the text
    /// has no such parameter.
    bool SetParam(const QString& name, const QVariant& value);

    /// Runs the text and loads every row; moves to the first. An open query is
    /// closed first. Throws TDbError; a failed Open leaves the query closed.
    void Open();
    /// Runs the text again with the current parameters, staying on the row
    /// with the same position where there still is one, else on the last row.
    /// Fields stay as they are. Opens a closed query. Throws TDbError; a
    /// failure leaves the query closed.
    void Requery();
    /// Drops the rows and the fields the last Open added; persistent fields stay.
    void Close();
    bool Active() const;

private:
    void Run(int row);
    QStringList MatchingParams(const QString& name) const;

    TDbConnection* m_connection = nullptr;
    QString m_sql;
    QStringList m_paramNames;
    TDbParams m_params;
    bool m_active = false;
    int m_persistentFieldCount = 0;
    std::vector<int> m_valueTypedFields; // auto fields typed from their values, typed again on every run
};
