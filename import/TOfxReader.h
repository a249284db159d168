#pragma once

// The statement reader: turns the statement lines of an OFX, QFX or QBO file (OFX 1.x SGML, and the
// XML style of later versions) into transactions for the import window.

#include "DomainRecords.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

/// One element of a statement file split into its tag and the text after it; both view the
/// element's bytes.
struct TagValue {
    QByteArrayView Tag;   ///< up to and including the first ">", in the letter case written
    QByteArrayView Value; ///< everything after that ">"
};

/// Receives each statement line as it is read and takes ownership of it.
using TStatementLineSink = std::function<void(std::unique_ptr<TTransaction>)>;

/// Splits `line` after its first ">": the tag up to and including the ">", and the text after it
/// unchanged (a blank after the ">" stays, and so does a closing tag later on the line). Blanks and
/// control characters around the line are dropped first; a line without ">" is all tag, with an empty
/// value. The reader recognises tags ignoring letter case.
TagValue SplitTagLine(QByteArrayView line);

/// The longest bank id (FITID) or account (ACCTID) kept whole: OFX allows 255 characters.
constexpr qsizetype MaxBankIdLength = 255;

/// `id` as the budget keeps it: unchanged when it is at most MaxBankIdLength long; otherwise,
/// without the blanks around it, its beginning and a digest of the whole in MaxBankIdLength
/// characters. The same id is always shortened the same way, so a statement read again is
/// recognised by it; ids that differ only after the cut stay apart.
QString BoundedBankId(const QString& id);

/// `text` with every "&amp;", in any letter case, replaced by "&".
QString ReplaceAmpEntity(const QString& text);

/// How reading a statement went: what was found, or why nothing could be read.
struct TStatementReadResult {
    int statements = 0; ///< bank and credit card statements found
    int lines = 0;      ///< statement lines handed to the sink
    QString error;      ///< empty when the file was read and holds a statement
    bool ok() const { return error.isEmpty(); }
};

/// Reads the statement file `fileName` into `sink`; a line without a valid posting date is dated
/// `today`. A missing, unreadable or statement-less file hands nothing on and says why.
TStatementReadResult ReadStatementFile(const QString& fileName, const QDate& today, const TStatementLineSink& sink);

/// Reads the statement file `fileName` and calls `sink` once per statement line, in file order.
TStatementReadResult ReadOfxStatement(const QString& fileName, const QDate& today, const TStatementLineSink& sink);

/// Reads statement text from `device`, which must be open for reading, into `sink` as above.
TStatementReadResult ReadOfxStatement(QIODevice& device, const QDate& today, const TStatementLineSink& sink);
