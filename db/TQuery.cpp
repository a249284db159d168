/*
 * Fills a data set by running one SQL text on a TDbConnection. SetSQL scans the text for its :name
 * parameters and gives each a null value; SetParam finds names case-insensitively. Open and
 * Requery go through Run, which maps result columns to fields, adding the fields that are missing,
 * and reads every row into memory typed by field before ReplaceRecords takes the rows. Fields that
 * exist before Open survive Close, while Close removes the fields Run added. A failure in Run
 * closes the query before the error goes on.
 */
#include "TQuery.h"

#include "StoredValues.h"
#include "TDbConnection.h"
#include "TDbError.h"
#include "TDbStatement.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool IsParamNameChar(QChar c)
{
    // A parameter name runs over letters, digits and underscores, so in ":a.b" the name is "a".
    return c.isLetterOrNumber() || c == u'_';
}

/// The `:name` parameters of a SQL text, each once, skipping quoted texts and
/// identifiers, comments and `::`.
QStringList FindParams(const QString& sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Moves i past the next end at or after i, or to the end of the text when there is none, so an
    // unclosed quote or comment hides the rest.
    auto skipTo = [&](const QString& end) {
        const qsizetype at = sql.indexOf(end, i);
        i = at < 0 ? n : at + end.size();
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // i is past c before the branches run, so each skipTo search begins after the opening
        // character and a quote cannot match itself.
        ++i;
        if (c == u'\'' || c == u'"' || c == u'`')
            skipTo(QString(c)); // a doubled quote reads as two quoted texts in a row
        else if (c == u'[')
            skipTo(QStringLiteral("]"));
        else if (c == u'-' && next == u'-')
            skipTo(QStringLiteral("\n"));
        else if (c == u'/' && next == u'*')
            skipTo(QStringLiteral("*/"));
        else if (c == u':' && next == u':')
            ++i;
        else if (c == u':') {
            const qsizetype start = i;
            while (i < n && IsParamNameChar(sql.at(i)))
                ++i;
            const QString name = sql.mid(start, i - start);
            // Names are kept once each, in order of first use; the check is case-sensitive, so
            // :Amount and :amount are listed twice and SetParam sets both.
            if (!name.isEmpty() && !names.contains(name))
                names.append(name);
        }
    }
    return names;
}

/// The field type of a declared column type, and the size of a text.
TFieldType TypeOfDeclared(const QString& declared, int* size)
{
    // TEXT with an optional length: "TEXT(31)" gives size 31, and a plain "TEXT" gives 0 from the
    // empty capture.
    static const QRegularExpression text(QStringLiteral(R"(^TEXT\s*(?:\(\s*(\d+)\s*\))?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString type = declared.trimmed().toUpper();
    *size = 0;
    // The declared type is trimmed and upper-cased first, so " money" types as Money too.
    if (type == u"MONEY")
        return TFieldType::Money;
    if (type == u"DATETIME")
        return TFieldType::Date;
    if (type == u"INTEGER" || type == u"TINYINT")
        return TFieldType::Integer;
    if (type == u"FLOAT")
        return TFieldType::Float;
    const QRegularExpressionMatch match = text.match(type);
    if (match.hasMatch()) {
        *size = match.captured(1).toInt();
        return TFieldType::Text;
    }
    // Any other declared type, or the empty one of an expression, leaves the field to be typed
    // from its values.
    return TFieldType::Unknown;
}

/// Reads "YYYY-MM-DD" without the general date parser; anything else goes to it.
QDate DateOfStoredText(const QString& text)
{
    // The fast path reads positions 0-3, 5-6 and 8-9 as digits and ignores anything after the
    // tenth character; a non-digit in any part hands the text to DateFromStored instead.
    if (text.size() >= 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        auto number = [&text](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                const int digit = text.at(i).unicode() - '0';
                if (digit < 0 || digit > 9)
                    return -1;
                value = value * 10 + digit;
            }
            return value;
        };
        const int year = number(0, 4);
        const int month = number(5, 2);
        const int day = number(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return StoredValues::DateFromStored(text);
}

QVariant ReadColumn(const TDbStatement& statement, int column, TFieldType type)
{
    switch (type) {
    case TFieldType::Integer:
        return statement.IsNull(column) ? QVariant() : QVariant(statement.Int64(column));
    case TFieldType::Float:
        return statement.IsNull(column) ? QVariant() : QVariant(statement.Double(column));
    case TFieldType::Money: {
        // Money takes the engine's value in whatever form it is stored and leaves the conversion
        // to MoneyFromStored.
        const QVariant stored = statement.Value(column);
        return stored.isNull() ? QVariant() : QVariant(StoredValues::MoneyFromStored(stored));
    }
    case TFieldType::Text:
        return statement.IsNull(column) ? QVariant() : QVariant(statement.Text(column));
    case TFieldType::Date: {
        if (statement.IsNull(column))
            return {};
        const QDate date = DateOfStoredText(statement.Text(column));
        // Text that gives no valid date, such as a month of 13, becomes null rather than an
        // invalid QDate.
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case TFieldType::Boolean:
        return statement.IsNull(column) ? QVariant() : QVariant(statement.Int64(column) != 0);
    case TFieldType::Unknown:
        break;
    }
    // An Unknown field keeps the engine's own type, row by row.
    return statement.Value(column);
}

/// Types a field from the values it was loaded with, converting integers to
/// numbers where the column mixes both.
TFieldType TypeFromValues(std::vector<QVector<QVariant>>& rows, int field)
{
    // Nulls are skipped, so they neither give the field a type nor rule one out.
    bool any = false;
    bool allIntegers = true;
    bool allNumbers = true;
    bool allTexts = true;
    for (const QVector<QVariant>& row : rows) {
        const QVariant& value = row[field];
        if (value.isNull())
            continue;
        any = true;
        const int type = value.typeId();
        allIntegers = allIntegers && type == QMetaType::LongLong;
        allNumbers = allNumbers && (type == QMetaType::LongLong || type == QMetaType::Double);
        allTexts = allTexts && type == QMetaType::QString;
    }
    // A field with no rows, or with only nulls, stays Unknown.
    if (!any)
        return TFieldType::Unknown;
    if (allIntegers)
        return TFieldType::Integer;
    // For example, values 3 (LongLong) and 2.5 (Double) give Float, and 3 is rewritten as 3.0 so
    // that every value of the field is a double.
    if (allNumbers) {
        for (QVector<QVariant>& row : rows)
            if (row[field].typeId() == QMetaType::LongLong)
                row[field] = row[field].toDouble();
        return TFieldType::Float;
    }
    // A blob, or texts mixed with numbers, leaves the field Unknown, with its values as read.
    return allTexts ? TFieldType::Text : TFieldType::Unknown;
}

} // namespace

TQuery::TQuery(QObject* parent) : TDataSet(parent)
{
}

TQuery::TQuery(TDbConnection* connection, const QString& sql, QObject* parent)
    : TDataSet(parent), m_connection(connection)
{
    // Only finds the parameters; nothing runs until Open.
    SetSQL(sql);
}

void TQuery::SetConnection(TDbConnection* connection)
{
    // Closed first, so no records read through the old connection stay with the new one.
    Close();
    m_connection = connection;
}

TDbConnection* TQuery::Connection() const
{
    return m_connection;
}

void TQuery::SetSQL(const QString& sql)
{
    // New text drops the records and every parameter value: each name it holds starts as null and
    // must be set again before Open.
    Close();
    m_sql = sql;
    m_paramNames = FindParams(sql);
    m_params.clear();
    for (const QString& name : std::as_const(m_paramNames))
        m_params.insert(name, QVariant());
}

QString TQuery::SQL() const
{
    return m_sql;
}

QStringList TQuery::ParamNames() const
{
    return m_paramNames;
}

bool TQuery::HasParam(const QString& name) const
{
    return !MatchingParams(name).isEmpty();
}

QVariant TQuery::ParamValue(const QString& name) const
{
    const QStringList names = MatchingParams(name);
    // When a name has several spellings, the first in the text gives the value; SetParam keeps
    // them all equal.
    return names.isEmpty() ? QVariant() : m_params.value(names.first());
}

bool TQuery::SetParam(const QString& name, const QVariant& value)
{
    const QStringList names = MatchingParams(name);
    // Sets every spelling that matches case-insensitively; with no match nothing is stored, so the
    // bound map holds only names from the text.
    for (const QString& spelling : names)
        m_params.insert(spelling, value);
    return !names.isEmpty();
}

QStringList TQuery::MatchingParams(const QString& name) const
{
    QStringList names;
    for (const QString& param : m_paramNames)
        if (param.compare(name, Qt::CaseInsensitive) == 0)
            names.append(param);
    return names;
}

void TQuery::Open()
{
    TResetScope reset(*this);
    Close();
    // Close has removed the fields of an earlier run, so the fields left here are the ones later
    // Close calls keep.
    m_persistentFieldCount = FieldCount();
    Run(0);
    First();
}

void TQuery::Requery()
{
    // A closed query is simply opened.
    if (!m_active) {
        Open();
        return;
    }
    TResetScope reset(*this);
    // The current record number goes through Run to ReplaceRecords together with the new rows.
    Run(RecNo());
}

void TQuery::Close()
{
    TResetScope reset(*this);
    ReplaceRecords({}, -1);
    // Fields are cut back only after a run, because only a run adds fields.
    if (m_active)
        TruncateFields(m_persistentFieldCount);
    // The indexes of added fields mean nothing once those fields are gone.
    m_valueTypedFields.clear();
    m_active = false;
}

bool TQuery::Active() const
{
    return m_active;
}

void TQuery::Run(int row)
{
    try {
        if (m_connection == nullptr)
            throw TDbError(0, tr("The query has no budget file to read."));
        // m_params holds a value, possibly null, for every name FindParams found, so a parameter
        // left unset binds NULL instead of failing.
        TDbStatement statement = m_connection->Prepare(m_sql, m_params);
        m_active = true; // from here on a failure must close the query and drop the fields it added

        const int columns = statement.ColumnCount();
        std::vector<int> fieldOfColumn(columns);
        std::vector<TFieldType> typeOfColumn(columns);
        // Marks fields already taken by a column of this result; sized for the existing fields
        // plus one new field per column.
        std::vector<bool> used(FieldCount() + columns, false);
        for (int c = 0; c < columns; ++c) {
            const QString name = statement.ColumnName(c);
            QString candidate = name;
            int f = FieldIndex(candidate);
            // Repeated column names get suffixes: a second Amount column goes to Amount_1, which
            // is found or added, and a third to Amount_2.
            for (int k = 1; f >= 0 && used[f]; ++k) {
                candidate = QStringLiteral("%1_%2").arg(name).arg(k);
                f = FieldIndex(candidate);
            }
            // A column with no field yet adds one, typed by its declared type and text size.
            if (f < 0) {
                int size = 0;
                const TFieldType type = TypeOfDeclared(statement.ColumnDeclType(c), &size);
                f = FieldCount();
                AddField(candidate, type).Size = size;
                if (type == TFieldType::Unknown)
                    m_valueTypedFields.push_back(f);
            }
            const bool typedByValues =
                std::find(m_valueTypedFields.begin(), m_valueTypedFields.end(), f) != m_valueTypedFields.end();
            // A field typed from values on an earlier run goes back to Unknown, so this run reads
            // raw values and types it afresh.
            if (typedByValues)
                Field(f).DataType = TFieldType::Unknown;
            used[f] = true;
            fieldOfColumn[c] = f;
            // ReadColumn converts each value by this type.
            typeOfColumn[c] = Field(f).DataType;
        }

        const int fieldCount = FieldCount();
        std::vector<QVector<QVariant>> rows;
        // Reserves the size of the last load, or at least 64, so a requery of similar size rarely
        // reallocates.
        rows.reserve(std::max(StoredRecordCount(), 64));
        while (statement.Next()) {
            // Each record covers every field; a field with no column in this result stays null.
            QVector<QVariant> record(fieldCount);
            for (int c = 0; c < columns; ++c)
                record[fieldOfColumn[c]] = ReadColumn(statement, c, typeOfColumn[c]);
            rows.push_back(std::move(record));
        }
        for (const int f : m_valueTypedFields)
            Field(f).DataType = TypeFromValues(rows, f);
        ReplaceRecords(std::move(rows), row);
    } catch (...) {
        // Clears the records and the fields added by this run, then passes the original error on.
        Close();
        throw;
    }
}
