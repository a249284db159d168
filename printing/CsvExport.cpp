#include "CsvExport.h"

#include <QAbstractItemModel>
#include <QSaveFile>

namespace {

QString Field(const QString& text)
{
    // A blank cell (an amount of zero) is an empty value, not a text of blanks.
    if (text.trimmed().isEmpty())
        return QString();
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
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
        line.append(Field(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    csv += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        line.clear();
        for (int column : written)
            line.append(Field(model.data(model.index(row, column), Qt::DisplayRole).toString()));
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
