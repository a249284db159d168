#include "TOfxReader.h"

#include "TOfxElementReader.h"

#include <QFile>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

// The date of the first eight characters, yyyymmdd; whatever follows (time of day, fraction, time
// zone) does not matter. A part that is missing or not a number counts as 0, so the date is invalid.
QDate PostingDate(QStringView text)
{
    const int year = text.mid(0, 4).toInt();
    const int month = text.mid(4, 2).toInt();
    const int day = text.mid(6, 2).toInt();
    if (year < 1 || !QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}

// Banks write amounts with "." or "," as the decimal mark whatever the user's locale says, so both
// count here; anything else, a grouping mark among it, does not convert.
std::optional<double> Amount(QString text)
{
    text.replace(u',', u'.');
    bool ok = false;
    const double amount = text.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        return std::nullopt;
    return amount;
}

QString JoinNotes(const QString& name, const QString& memo)
{
    if (!name.isEmpty() && !memo.isEmpty())
        return name + u": "_s + memo;
    return name.isEmpty() ? memo : name;
}

// The texts of the statement line being read.
struct TStatementLineTexts {
    QString dtposted;
    QString trnamt;
    QString fitid;
    QString trntype;  // read and not used: the sign of the amount gives the direction of money
    QString name;
    QString memo;
    bool seen = false;  // whether any of the six was found
};

// Reads one statement file: three nested levels (file, statement, statement line), each reading the
// next element itself. A level that meets the start of something its caller begins leaves that
// element for the caller to read again.
class TOfxReader
{
public:
    TOfxReader(QIODevice& device, const TStatementLineSink& sink)
        : m_elements(device)
        , m_sink(sink)
    {
    }

    void ReadFile()
    {
        while (ReadLine()) {
            if (m_line.Tag == u"<STMTRS>")
                ReadStatement(1);
            else if (m_line.Tag == u"<CCSTMTRS>")
                ReadStatement(2);
        }
    }

private:
    bool ReadLine()
    {
        if (m_readAgain) {
            m_readAgain = false;
            return true;
        }
        QString element;
        if (!m_elements.ReadElement(element))
            return false;
        m_line = SplitTagLine(element);
        return true;
    }

    void ReadStatement(int statementKind)
    {
        m_statementKind = statementKind;
        while (ReadLine()) {
            const QString& tag = m_line.Tag;
            if (tag == u"<ACCTID>") {
                m_account = m_line.Value;
            } else if (tag == u"<STMTTRN>") {
                ReadStatementLine();
            } else if (tag == u"</STMTRS>" || tag == u"</CCSTMTRS>") {
                return;
            } else if (tag == u"<STMTRS>" || tag == u"<CCSTMTRS>") {
                m_readAgain = true;
                return;
            }
        }
    }

    // Account tags are not seen here: an account inside a transfer aggregate of the line must not
    // change the statement's account.
    void ReadStatementLine()
    {
        m_texts = {};
        while (ReadLine()) {
            const QString& tag = m_line.Tag;
            if (tag == u"<DTPOSTED>") {
                Store(m_texts.dtposted, m_line.Value);
            } else if (tag == u"<TRNAMT>") {
                Store(m_texts.trnamt, m_line.Value);
            } else if (tag == u"<FITID>") {
                Store(m_texts.fitid, m_line.Value);
            } else if (tag == u"<TRNTYPE>") {
                Store(m_texts.trntype, m_line.Value);
            } else if (tag == u"<NAME>") {
                Store(m_texts.name, ReplaceAmpEntity(m_line.Value));
            } else if (tag == u"<MEMO>") {
                Store(m_texts.memo, ReplaceAmpEntity(m_line.Value));
            } else if (tag == u"</STMTTRN>") {
                break;
            } else if (tag == u"<STMTTRN>") {
                m_readAgain = true;
                break;
            }
        }
        if (m_texts.seen)
            HandOnLine();
    }

    void Store(QString& text, const QString& value)
    {
        text = value;
        m_texts.seen = true;
    }

    void HandOnLine()
    {
        auto line = std::make_unique<TTransaction>();
        line->date = PostingDate(m_texts.dtposted);
        if (!line->date.isValid())
            line->date = QDate::currentDate();
        if (const std::optional<double> amount = Amount(m_texts.trnamt)) {
            if (*amount > 0)
                line->inflow = *amount;
            else if (*amount < 0)
                line->outflow = -*amount;
        }
        line->notes = JoinNotes(m_texts.name, m_texts.memo);
        line->reference = m_texts.fitid;
        line->account = m_account;
        line->statementkind = m_statementKind;
        m_sink(std::move(line));
    }

    TOfxElementReader m_elements;
    const TStatementLineSink& m_sink;
    TagValue m_line;
    bool m_readAgain = false;
    int m_statementKind = 0;
    QString m_account;  // lives for the whole file: a statement without an ACCTID keeps the one before
    TStatementLineTexts m_texts;
};

}  // namespace

TagValue SplitTagLine(QStringView line)
{
    while (!line.isEmpty() && IsBlankOrControl(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && IsBlankOrControl(line.back()))
        line.chop(1);
    const qsizetype close = line.indexOf(u'>');
    if (close < 0)
        return {line.toString(), QString()};
    return {line.first(close + 1).toString().toUpper(), line.sliced(close + 1).toString()};
}

QString ReplaceAmpEntity(const QString& text)
{
    return QString(text).replace(u"&amp;"_s, u"&"_s, Qt::CaseInsensitive);
}

void ReadStatementFile(const QString& fileName, const TStatementLineSink& sink)
{
    if (QFile::exists(fileName))
        ReadOfxStatement(fileName, sink);
}

void ReadOfxStatement(const QString& fileName, const TStatementLineSink& sink)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        ReadOfxStatement(file, sink);
}

void ReadOfxStatement(QIODevice& device, const TStatementLineSink& sink)
{
    TOfxReader reader(device, sink);
    reader.ReadFile();
}
