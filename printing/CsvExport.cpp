#include "CsvExport.h"

#include <QAbstractItemModel>
#include <QSaveFile>

namespace {

/// Whether a spreadsheet may take `text` for a formula: it begins with "=", "+", "-" or "@", or
/// with a tab or a carriage return, which some of them pass over first. Blanks before any of
/// these count too: a spreadsheet that trims them on import would still run what follows.
bool LooksLikeFormula(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
               c == QLatin1Char('\t') || c == QLatin1Char('\r');
    }
    return false;
}

/// Whether a cell shows a number the model holds as a number, formatted by the program: digits,
/// the locale's marks and blanks after an optional minus. It stays a number in the spreadsheet,
/// so a negative amount keeps its sign.
bool IsProgramNumber(const QVariant& value, const QString& text)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return false;
    }
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (start == text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool mark = c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('\'') ||
                          c == QChar(0x2019) || c.category() == QChar::Separator_Space;
        if (!c.isDigit() && !mark)
            return false;
    }
    return true;
}

QString Field(const QString& shown, bool number)
{
    // A blank cell (an amount of zero) is an empty value, not a text of blanks.
    if (shown.trimmed().isEmpty())
        return QString();
    // A text that a spreadsheet would run as a formula (notes from a bank's
    // statement among them) is written as text: an apostrophe before it.
    const QString text = !number && LooksLikeFormula(shown) ? QLatin1Char('\'') + shown : shown;
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                        text.front().isSpace() || text.back().isSpace();
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString CsvExport::ToCsv(const QAbstractItemModel& model, const QList<int>& columns)
{
    QList<int> written = columns;
    if (written.isEmpty()) {
        for (int column = 0; column < model.columnCount(); ++column)
            written.append(column);
    }
    QStringList line;
    QString csv;
    for (int column : written)
        line.append(Field(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), false));
    csv += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        line.clear();
        for (int column : written) {
            const QModelIndex index = model.index(row, column);
            const QString shown = model.data(index, Qt::DisplayRole).toString();
            line.append(Field(shown, IsProgramNumber(model.data(index, Qt::EditRole), shown)));
        }
        csv += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return csv;
}

bool CsvExport::WriteFile(const QString& fileName, const QString& text, QString& error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
