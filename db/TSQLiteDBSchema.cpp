/*
 * Reads a SQLite file's tables, columns and indexes into schema lists through the connection, and
 * changes the file towards an expected TSchema. Synchronize reads the present schema once, then
 * for each expected table creates it, or adds and alters columns and creates or re-creates
 * indexes. AlterColumn works on the table's stored CREATE TABLE text: the helpers in the anonymous
 * namespace split its column list and find the part naming the column, which FieldDefinition's
 * text replaces before the table is rebuilt in one transaction. Columns and indexes read back are
 * lower-cased, like the expected lists they are compared with.
 */
#include "TSQLiteDBSchema.h"

#include "TDbConnection.h"

#include <optional>
#include <tuple>
#include <utility>

namespace {

// Doubles each embedded double quote and wraps the result in double quotes, so a"b gives "a""b".
QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The column list of a CREATE TABLE text: its top-level parts (column
// definitions and table constraints, each as written) and what follows the list.
struct TColumnList {
    QStringList parts;
    QString tail;
};

// A bracket closes with ']'; the other quote marks close with themselves.
QChar ClosingQuote(QChar quote)
{
    return quote == u'[' ? QChar(u']') : quote;
}

// Splits at top-level commas, skipping quoted names, string literals and
// comments, so that every other column stays exactly as the file defines it.
std::optional<TColumnList> SplitColumnList(const QString& sql)
{
    // `depth` counts open parentheses and only commas at depth 1 split, so "a TEXT(10,2), b
    // INTEGER" inside "CREATE TABLE t (...) WITHOUT ROWID" gives the parts "a TEXT(10,2)" and " b
    // INTEGER" and the tail " WITHOUT ROWID".
    TColumnList list;
    int depth = 0;
    qsizetype partStart = -1;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        // Inside a quote, a doubled closing character (never for brackets) is an escaped quote and
        // is stepped over; a single one ends the quote, so commas and parentheses inside names and
        // literals are ignored.
        if (!quote.isNull()) {
            if (c == ClosingQuote(quote)) {
                if (quote != u'[' && next == c)
                    ++i;
                else
                    quote = QChar();
            }
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            quote = c;
        } else if (c == u'-' && next == u'-') {
            // A line comment jumps to its newline, which the loop's ++i then passes; with no
            // newline the scan ends.
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'(') {
            // The first opening parenthesis starts the column list, so the first part begins right
            // after it.
            if (depth++ == 0)
                partStart = i + 1;
        } else if (c == u')') {
            // The parenthesis that brings the depth back to 0 closes the list: the last part is
            // taken and everything after it becomes the tail.
            if (--depth == 0) {
                list.parts << sql.mid(partStart, i - partStart);
                list.tail = sql.mid(i + 1);
                return list;
            }
        } else if (c == u',' && depth == 1) {
            list.parts << sql.mid(partStart, i - partStart);
            partStart = i + 1;
        }
    }
    // No balanced column list was found; AlterColumn turns this into a TDbError.
    return std::nullopt;
}

// The column a definition part names, or nothing for a table constraint.
std::optional<QString> DefinedColumn(const QString& part)
{
    // A quoted name gives its inner text with doubled closing quotes reduced to one, so "a""b"
    // gives a"b; a quote that never closes gives nothing.
    const QString text = part.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    if (first == u'"' || first == u'`' || first == u'[') {
        const QChar closing = ClosingQuote(first);
        QString name;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text.at(i) == closing) {
                if (first == u'[' || i + 1 >= text.size() || text.at(i + 1) != closing)
                    return name;
                ++i;
            }
            name += text.at(i);
        }
        return std::nullopt;
    }
    // An unquoted name is the leading run of letters, digits, '_' and '$'; a run that is empty or
    // one of the constraint keywords marks a table constraint.
    qsizetype end = 0;
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_' || text.at(end) == u'$'))
        ++end;
    const QString word = text.left(end);
    static const QStringList constraintWords{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                             QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                             QStringLiteral("FOREIGN")};
    if (word.isEmpty() || constraintWords.contains(word, Qt::CaseInsensitive))
        return std::nullopt;
    return word;
}

// The numbers in the parentheses of a declared type: "TEXT(31)" gives 31, 0.
std::pair<int, int> TypeArguments(const QString& declaredType)
{
    // Missing or non-numeric arguments give 0, since value() falls back to an empty text and
    // toInt() gives 0 on failure; "MONEY(19,4)" gives 19 and 4, "INTEGER" gives 0 and 0.
    const qsizetype open = declaredType.indexOf(u'(');
    const qsizetype close = declaredType.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return {0, 0};
    const QStringList numbers = declaredType.mid(open + 1, close - open - 1).split(u',');
    const int size = numbers.value(0).trimmed().toInt();
    const int precision = numbers.value(1).trimmed().toInt();
    return {size, precision};
}

// Precision is never compared and Size only for text columns, so a differing size on any other
// kind does not cause a rebuild.
bool ColumnDiffers(const TFieldDescription& present, const TFieldDescription& expected)
{
    if (present.Kind != expected.Kind)
        return true;
    return expected.Kind == fkText && present.Size != expected.Size;
}

} // namespace

TSQLiteDBSchema::TSQLiteDBSchema(TDbConnection& connection) : Connection(connection)
{
}

int TSQLiteDBSchema::Execute(const QString& sql)
{
    return Connection.Execute(sql);
}

void TSQLiteDBSchema::GetTableNames(QStringList& names)
{
    names = Connection.TableNames();
}

void TSQLiteDBSchema::ReadSchema(TUniStringList<TTableStructure>& tables)
{
    QStringList names;
    GetTableNames(names);
    tables.Clear();
    for (const QString& name : names) {
        TTableStructure* table = tables.Add(name);
        table->Name = name;
        ReadFields(name, table->Fields);
        ReadIndexes(name, table->Indexes);
    }
}

void TSQLiteDBSchema::ReadFields(const QString& table, TUniStringList<TFieldDescription>& fields)
{
    const QList<TDbColumnInfo> columns = Connection.Columns(table);
    fields.Clear();
    for (const TDbColumnInfo& column : columns) {
        auto field = std::make_unique<TFieldDescription>();
        // Lower-cased so that Find with the expected schema's lower-cased names matches; Size and
        // Precision come from the declared type's parentheses.
        field->Name = column.name.toLower();
        field->Kind = FieldKindOf(column.declaredType, column.primaryKey);
        std::tie(field->Size, field->Precision) = TypeArguments(column.declaredType);
        const QString key = field->Name;
        fields.Add(key, std::move(field));
    }
}

void TSQLiteDBSchema::ReadIndexes(const QString& table, TUniStringList<TIndexDescription>& indexes)
{
    const QList<TDbIndexInfo> found = Connection.Indexes(table);
    indexes.Clear();
    for (const TDbIndexInfo& info : found) {
        // Lower-cased like the expected lists, so that a column declared as
        // "CatID" does not make its index differ on every connection.
        auto index = std::make_unique<TIndexDescription>();
        index->Name = info.name.toLower();
        index->Fields = IndexFieldList(info.fields).toLower();
        const QString key = index->Name;
        indexes.Add(key, std::move(index));
    }
}

// `present` is read once before any change, so only tables that already existed get their columns
// and indexes checked; a table created here gets its indexes from CreateTable.
void TSQLiteDBSchema::Synchronize(const TSchema& schema)
{
    TUniStringList<TTableStructure> present;
    ReadSchema(present);
    for (int t = 0; t < schema.Tables.Count(); ++t) {
        const TTableStructure& expected = *schema.Tables.Objects(t);
        const TTableStructure* table = present.Find(expected.Name);
        if (!table) {
            CreateTable(expected);
            continue;
        }
        for (int f = 0; f < expected.Fields.Count(); ++f) {
            const TFieldDescription& field = *expected.Fields.Objects(f);
            const TFieldDescription* column = table->Fields.Find(field.Name);
            // A missing column is added with ALTER TABLE; a present one of another kind or text
            // size goes through the full table rebuild.
            if (!column)
                AddColumn(expected.Name, field);
            else if (ColumnDiffers(*column, field))
                AlterColumn(expected.Name, field);
        }
        for (int i = 0; i < expected.Indexes.Count(); ++i) {
            const TIndexDescription& index = *expected.Indexes.Objects(i);
            // An index whose column list differs is dropped and created again under the same name.
            const TIndexDescription* existing = table->Indexes.Find(index.Name);
            if (!existing)
                CreateIndex(expected.Name, index, false);
            else if (existing->Fields != index.Fields)
                CreateIndex(expected.Name, index, true);
        }
    }
}

void TSQLiteDBSchema::AddColumn(const QString& table, const TFieldDescription& field)
{
    Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + FieldDefinition(field));
}

void TSQLiteDBSchema::AlterColumn(const QString& table, const TFieldDescription& field)
{
    // The name is matched without regard to letter case, and the file's own spelling in tableName
    // is used in every later statement. The braces end the statement before the table is changed.
    QString tableName;
    QString tableSql;
    {
        TDbStatement statement = Connection.Prepare(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"),
            {{QStringLiteral("name"), table}});
        if (!statement.Next())
            throw TDbError(0, QStringLiteral("no such table: %1").arg(table));
        tableName = statement.Text(0);
        tableSql = statement.Text(1);
    }

    std::optional<TColumnList> list = SplitColumnList(tableSql);
    if (!list)
        throw TDbError(0, QStringLiteral("cannot read the definition of table %1").arg(tableName));
    // Only the first part naming the column is replaced; every other part is kept as written, with
    // its constraints and defaults.
    bool replaced = false;
    for (QString& part : list->parts) {
        const std::optional<QString> column = DefinedColumn(part);
        if (column && column->compare(field.Name, Qt::CaseInsensitive) == 0) {
            part = FieldDefinition(field);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        throw TDbError(0, QStringLiteral("no such column: %1.%2").arg(tableName, field.Name));

    // Indexes and triggers go with the old table; their texts re-create them on the new one.
    QStringList dependents;
    // usedNames gathers every name in sqlite_master so the rebuild name collides with none.
    // Indexes made by UNIQUE or PRIMARY KEY constraints have no SQL text and are skipped here,
    // since the CREATE TABLE text re-creates them.
    QStringList usedNames;
    {
        TDbStatement statement =
            Connection.Prepare(QStringLiteral("SELECT name, type, tbl_name, sql FROM sqlite_master"));
        while (statement.Next()) {
            usedNames << statement.Text(0);
            const QString type = statement.Text(1);
            if ((type == u"index" || type == u"trigger") && !statement.IsNull(3) &&
                statement.Text(2).compare(tableName, Qt::CaseInsensitive) == 0)
                dependents << statement.Text(3);
        }
    }
    // When "Cat_rebuild" is taken the next tries are "Cat_rebuild2", "Cat_rebuild3" and so on.
    QString rebuilt = tableName + QStringLiteral("_rebuild");
    for (int n = 2; usedNames.contains(rebuilt, Qt::CaseInsensitive); ++n)
        rebuilt = tableName + QStringLiteral("_rebuild") + QString::number(n);

    // The column names come from the live table and the redefined column keeps its name, so the
    // same list serves both the INSERT and the SELECT.
    QStringList columns;
    for (const TDbColumnInfo& column : Connection.Columns(tableName))
        columns << QuoteName(column.name);
    const QString columnList = columns.join(u',');
    // Checked before the transaction, because the counter copy below is only possible where that
    // table exists.
    const bool hasSequence = usedNames.contains(QStringLiteral("sqlite_sequence"));

    Connection.BeginTransaction();
    try {
        // The edited parts go back together with the original tail, so options after the column
        // list are kept.
        Execute(QStringLiteral("CREATE TABLE ") + QuoteName(rebuilt) + QStringLiteral(" (") + list->parts.join(u',') +
                u')' + list->tail);
        Execute(QStringLiteral("INSERT INTO ") + QuoteName(rebuilt) + QStringLiteral(" (") + columnList +
                QStringLiteral(") SELECT ") + columnList + QStringLiteral(" FROM ") + QuoteName(tableName));
        if (hasSequence) {
            // Keep the counter where it was, so that keys of deleted rows are not handed out again.
            const TDbParams names{{QStringLiteral("rebuilt"), rebuilt}, {QStringLiteral("old"), tableName}};
            // The row for the rebuilt name is removed first because copying rows into a table with
            // an AUTOINCREMENT key can already have created one; the old counter is then copied
            // under the new name.
            Connection.Execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :rebuilt"), names);
            Connection.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) "
                                              "SELECT :rebuilt, seq FROM sqlite_sequence WHERE name = :old"),
                               names);
        }
        // The table is dropped before the rename so its name is free; the index and trigger texts
        // then run against the table under its original name.
        Execute(QStringLiteral("DROP TABLE ") + QuoteName(tableName));
        Execute(QStringLiteral("ALTER TABLE ") + QuoteName(rebuilt) + QStringLiteral(" RENAME TO ") +
                QuoteName(tableName));
        for (const QString& sql : dependents)
            Execute(sql);
        Connection.Commit();
    } catch (...) {
        try {
            Connection.Rollback();
        } catch (const TDbError&) {
            // The engine may have ended the transaction itself; the first failure is the one to report.
        }
        throw;
    }
}

void TSQLiteDBSchema::CreateIndex(const QString& table, const TIndexDescription& index, bool dropFirst)
{
    if (dropFirst) {
        try {
            DropIndex(table, index.Name);
        } catch (const TDbError&) {
            // An index that is not there needs no dropping.
        }
    }
    // The index name, table name and column list go into the statement unquoted.
    Execute(QStringLiteral("CREATE INDEX ") + index.Name + QStringLiteral(" ON ") + table + QStringLiteral(" (") +
            index.Fields + u')');
}

bool TSQLiteDBSchema::CreateTable(const TTableStructure& table)
{
    // Without columns no statement is run at all; the definitions follow the order of Fields.
    if (table.Fields.IsEmpty())
        return false;
    QStringList definitions;
    for (int f = 0; f < table.Fields.Count(); ++f)
        definitions << FieldDefinition(*table.Fields.Objects(f));
    try {
        Execute(QStringLiteral("CREATE TABLE ") + table.Name + QStringLiteral(" (") + definitions.join(u',') + u')');
        for (int i = 0; i < table.Indexes.Count(); ++i)
            CreateIndex(table.Name, *table.Indexes.Objects(i), false);
    } catch (const TDbError&) {
        // The table stays missing and the next connection tries again.
        return false;
    }
    return true;
}

void TSQLiteDBSchema::DropIndex(const QString& table, const QString& name)
{
    Q_UNUSED(table);
    // "primarykey" is the lower-cased name of the constraint FieldDefinition gives every counter.
    if (name.compare(QStringLiteral("primarykey"), Qt::CaseInsensitive) == 0)
        return;
    Execute(QStringLiteral("DROP INDEX ") + name);
}

// A text column "name" of size 31 gives "name TEXT(31)"; an unknown kind is written as TEXT(10)
// and therefore reads back as fkText of size 10.
QString TSQLiteDBSchema::FieldDefinition(const TFieldDescription& field)
{
    QString type;
    switch (field.Kind) {
    case fkCounter:
        type = QStringLiteral("INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT");
        break;
    case fkInteger:
        type = QStringLiteral("INTEGER");
        break;
    case fkTinyInt:
        type = QStringLiteral("TINYINT");
        break;
    case fkFloat:
        type = QStringLiteral("FLOAT");
        break;
    case fkMoney:
        type = QStringLiteral("MONEY");
        break;
    case fkText:
        type = QStringLiteral("TEXT(%1)").arg(field.Size);
        break;
    case fkDateTime:
        type = QStringLiteral("DATETIME");
        break;
    case fkUnknown:
        type = QStringLiteral("TEXT(10)");
        break;
    }
    return field.Name + u' ' + type;
}

TFieldKind TSQLiteDBSchema::FieldKindOf(const QString& declaredType, bool primaryKey)
{
    // Only the part before '(' counts, with whitespace collapsed and letters upper-cased, so
    // "double  precision(8)" gives "DOUBLE PRECISION"; an empty declared type gives fkUnknown.
    const QString name = declaredType.section(u'(', 0, 0).simplified().toUpper();
    // Only a column declared exactly INTEGER becomes the row key that counts up.
    if (name == u"INTEGER" && primaryKey)
        return fkCounter;
    static const QStringList texts{QStringLiteral("TEXT"), QStringLiteral("VARCHAR"), QStringLiteral("CHAR"),
                                   QStringLiteral("NVARCHAR"), QStringLiteral("NCHAR")};
    static const QStringList integers{QStringLiteral("INTEGER"), QStringLiteral("INT")};
    static const QStringList tinyInts{QStringLiteral("TINYINT"), QStringLiteral("SMALLINT"), QStringLiteral("BYTE")};
    static const QStringList floats{QStringLiteral("FLOAT"), QStringLiteral("DOUBLE"),
                                    QStringLiteral("DOUBLE PRECISION"), QStringLiteral("REAL")};
    static const QStringList moneys{QStringLiteral("MONEY"), QStringLiteral("CURRENCY"), QStringLiteral("DECIMAL"),
                                    QStringLiteral("NUMERIC")};
    static const QStringList dateTimes{QStringLiteral("DATETIME"), QStringLiteral("DATE"), QStringLiteral("TIME")};
    // The lists share no name, so the order of these checks does not change the result.
    if (texts.contains(name))
        return fkText;
    if (integers.contains(name))
        return fkInteger;
    if (tinyInts.contains(name))
        return fkTinyInt;
    if (floats.contains(name))
        return fkFloat;
    if (moneys.contains(name))
        return fkMoney;
    if (dateTimes.contains(name))
        return fkDateTime;
    return fkUnknown;
}

QString TSQLiteDBSchema::IndexFieldList(const QString& fields)
{
    // "catid;name" gives "catid,name"; the copy is needed because replace() changes its text in
    // place.
    QString list = fields;
    return list.replace(u';', u',');
}
