#pragma once

// Statement lines for the import tests, read by the program's own reader from
// the fixture statements.

#include "DomainRecords.h"
#include "TOfxReader.h"

#include <QDate>
#include <QString>
#include <QTest>
#include <memory>
#include <vector>

/// The path of a fixture of tests/fixtures (such as "import/march_a.ofx").
inline QString Fixture(const QString& name)
{
    return QStringLiteral(QP_FIXTURES_DIR "/") + name;
}

/// The lines of a statement and the views the import part takes.
struct TStatementLines {
    std::vector<std::unique_ptr<TTransaction>> owned;

    explicit TStatementLines(const QString& fixture)
    {
        const TStatementReadResult read =
            ReadStatementFile(Fixture(fixture), QDate(2026, 3, 18),
                              [this](std::unique_ptr<TTransaction> line) { owned.push_back(std::move(line)); });
        if (!read.ok())
            qWarning("%s", qPrintable(read.error));
    }

    std::vector<TTransaction*> All() const
    {
        std::vector<TTransaction*> lines;
        for (const auto& line : owned)
            lines.push_back(line.get());
        return lines;
    }

    TTransaction& operator[](std::size_t index) const { return *owned.at(index); }
    std::size_t size() const { return owned.size(); }
};
