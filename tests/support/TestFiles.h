#pragma once

// Small file helpers the tests share: whole files read and written as bytes,
// random bytes, and SQLite files that are not budgets.

#include "TDbConnection.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QTest>

/// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes `bytes` as the whole file, making its folder when needed.
inline void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

/// Another program's SQLite file at `fileName`, made by `createStatement`.
inline void MakeForeignDatabase(const QString& fileName, const QString& createStatement)
{
    TDbConnection::CreateDatabase(fileName);
    TDbConnection other;
    other.Open(fileName, {});
    other.Execute(createStatement);
}

/// The names of the files in `folder`, hidden ones too, sorted.
inline QStringList FileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

/// The files below `folder` whose bytes hold `bytes` anywhere.
inline QStringList FilesHolding(const QString& folder, const QByteArray& bytes)
{
    QStringList found;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (ReadAll(path).contains(bytes))
            found.append(path);
    }
    return found;
}

/// Where the trash would put back each file in the user's trash whose bytes
/// are `bytes`: the original path its record gives.
inline QStringList TrashedAs(const QByteArray& bytes)
{
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    QStringList paths;
    for (QDirIterator it(trash + QStringLiteral("/files"), QDir::Files | QDir::Hidden); it.hasNext();) {
        const QFileInfo file(it.next());
        if (ReadAll(file.filePath()) != bytes)
            continue;
        const QByteArrayList lines =
            ReadAll(trash + QStringLiteral("/info/") + file.fileName() + QStringLiteral(".trashinfo")).split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("Path="))
                paths.append(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5))));
        }
    }
    return paths;
}
