/*
 * Wraps one SQLite prepared statement. The constructor compiles the text, refuses a second
 * statement after it and binds every named parameter from the map; the local guard finalises the
 * handle if any of these steps throws. Only after all of them pass does the object take ownership.
 * Next steps through the rows and turns engine failures into TDbError through EngineError, and the
 * readers take the current row straight from the handle. A move passes the handle on and leaves
 * the source empty, which Next, ColumnCount and IsReadOnly treat as a statement with no rows that
 * writes nothing.
 */
#include "TDbStatement.h"

#include "EngineErrors.h"
#include "TDbError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace {

// Lets unique_ptr finalise a handle on every exit path, including throws from binding.
struct TStatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using TStatementHandle = std::unique_ptr<sqlite3_stmt, TStatementFinalizer>;

void BindText(sqlite3_stmt* stmt, int index, const QByteArray& utf8)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes, so callers may pass a temporary QByteArray
    // that dies when the call returns.
    sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

int BindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    // A null QVariant binds NULL whatever its type, before the type switch is consulted.
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Every integer kind and bool goes through toLongLong, so true binds 1 and false binds 0.
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QDate:
        BindText(stmt, index, value.toDate().toString(Qt::ISODate).toUtf8());
        return SQLITE_OK;
    case QMetaType::QDateTime:
        // Stored dates are whole days: a date-time binds as its day.
        BindText(stmt, index, value.toDateTime().date().toString(Qt::ISODate).toUtf8());
        return SQLITE_OK;
    case QMetaType::QByteArray: {
        // An empty array must still bind a zero-length blob, not NULL.
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty())
            return sqlite3_bind_zeroblob(stmt, index, 0);
        return sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    // Any other type, QString included, binds as text through its string conversion; a type with
    // no such conversion throws with its type name.
    if (!value.canConvert<QString>())
        throw TDbError(0, QCoreApplication::translate("TDbStatement", "A parameter value of type %1 cannot be stored.")
                              .arg(QString::fromLatin1(value.typeName())));
    BindText(stmt, index, value.toString().toUtf8());
    return SQLITE_OK;
}

void BindParams(sqlite3* db, sqlite3_stmt* stmt, const TDbParams& params)
{
    // Parameters are numbered from 1, and a name used twice in the text shares one index, so it is
    // bound once.
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int index = 1; index <= count; ++index) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, index);
        // A "?" or "?NNN" parameter has no name or begins with "?" and is refused, so every value
        // comes from the map by name.
        if (rawName == nullptr || rawName[0] == '?')
            throw TDbError(0, QCoreApplication::translate("TDbStatement", "Statements take named parameters only."));
        // Drop the prefix character (":", "@" or "$") to get the key.
        const QString name = QString::fromUtf8(rawName + 1);
        // Keys match exactly, case included; keys the text does not use are ignored.
        const auto it = params.constFind(name);
        if (it == params.constEnd())
            throw TDbError(0, QCoreApplication::translate("TDbStatement", "The parameter :%1 has no value.").arg(name));
        const int rc = BindValue(stmt, index, it.value());
        if (rc != SQLITE_OK)
            throw EngineError(db, rc);
    }
}

// Statements run one at a time: text after the first may only be white space,
// semicolons and comments.
void RequireNoFurtherStatement(sqlite3* db, const char* tail)
{
    // Each remaining piece is compiled only to see whether it holds a statement; white space and
    // comments compile to a null handle with SQLITE_OK, and the loop goes on at rest.
    while (tail != nullptr && *tail != '\0') {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, -1, &next, &rest);
        // Finalises a statement found here before the throw below leaves.
        const TStatementHandle guard(next);
        if (rc != SQLITE_OK)
            throw EngineError(db, rc);
        if (next != nullptr)
            throw TDbError(0, QCoreApplication::translate("TDbStatement", "Only one statement can be run at a time."));
        tail = rest;
    }
}

} // namespace

TDbStatement::TDbStatement(sqlite3* db, const QString& sql, const TDbParams& params) : m_db(db)
{
    if (db == nullptr)
        throw TDbError(0, QCoreApplication::translate("TDbStatement", "No budget file is open."));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // The size includes the terminating NUL, which spares the engine a copy of the text; tail
    // points into text, so the check for further statements must run while text is alive.
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()) + 1, &raw, &tail);
    TStatementHandle stmt(raw);
    if (rc != SQLITE_OK)
        throw EngineError(db, rc);
    RequireNoFurtherStatement(db, tail);
    // Text of only white space or comments gives a null handle: nothing is bound and Next reports
    // no rows.
    if (stmt)
        BindParams(db, stmt.get(), params);
    m_stmt = stmt.release();
}

bool TDbStatement::IsReadOnly() const
{
    // An empty statement changes nothing and so counts as read-only.
    return m_stmt == nullptr || sqlite3_stmt_readonly(m_stmt) != 0;
}

TDbStatement::~TDbStatement()
{
    // Finalising a null handle does nothing, so a moved-from object is destroyed harmlessly.
    sqlite3_finalize(m_stmt);
}

TDbStatement::TDbStatement(TDbStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

TDbStatement& TDbStatement::operator=(TDbStatement&& other) noexcept
{
    if (this != &other) {
        // The handle held here is finalised before the other's is taken, so it is not leaked; a
        // self-move is skipped because it would finalise the handle being kept.
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

bool TDbStatement::Next()
{
    if (m_stmt == nullptr)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as busy or constraint, becomes a TDbError built from the connection's
    // message.
    throw EngineError(m_db, rc);
}

int TDbStatement::ColumnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString TDbStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString TDbStatement::ColumnDeclType(int column) const
{
    // The engine gives null for an expression column, which fromUtf8 turns into an empty string.
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

QVariant TDbStatement::Value(int column) const
{
    // The type comes from the value in this row, not from the column, so one column can give
    // different QVariant types from row to row.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(Text(column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        // The blob is read before its byte count, the order in which the engine keeps the length
        // in step with the pointer.
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return {};
    }
}

bool TDbStatement::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 TDbStatement::Int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double TDbStatement::Double(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString TDbStatement::Text(int column) const
{
    // The text is read before its byte count, so the length is that of the UTF-8 form, and
    // embedded NULs survive.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}
