#include "TOfxReader.h"

#include "TOfxElementReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

enum class TTag {
    Other,
    Stmtrs,
    StmtrsEnd,
    CcStmtrs,
    CcStmtrsEnd,
    Acctid,
    Stmttrn,
    StmttrnEnd,
    Dtposted,
    Trnamt,
    Fitid,
    Trntype,
    Name,
    Memo,
};

// Whether `tag` is `upperTag` in any letter case: some banks write tags in lower case.
bool SameTag(QByteArrayView tag, QByteArrayView upperTag)
{
    if (tag.size() != upperTag.size())
        return false;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        const char c = tag[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != upperTag[i])
            return false;
    }
    return true;
}

// The tags the reader knows, looked up by length first: every element of the file passes here.
TTag Recognise(QByteArrayView tag)
{
    const auto is = [tag](QByteArrayView upperTag) { return SameTag(tag, upperTag); };
    switch (tag.size()) {
    case 6:
        return is("<NAME>") ? TTag::Name : is("<MEMO>") ? TTag::Memo : TTag::Other;
    case 7:
        return is("<FITID>") ? TTag::Fitid : TTag::Other;
    case 8:
        return is("<TRNAMT>")   ? TTag::Trnamt
               : is("<ACCTID>") ? TTag::Acctid
               : is("<STMTRS>") ? TTag::Stmtrs
                                : TTag::Other;
    case 9:
        return is("<STMTTRN>")   ? TTag::Stmttrn
               : is("<TRNTYPE>") ? TTag::Trntype
               : is("</STMTRS>") ? TTag::StmtrsEnd
                                 : TTag::Other;
    case 10:
        return is("<DTPOSTED>")   ? TTag::Dtposted
               : is("</STMTTRN>") ? TTag::StmttrnEnd
               : is("<CCSTMTRS>") ? TTag::CcStmtrs
                                  : TTag::Other;
    case 11:
        return is("</CCSTMTRS>") ? TTag::CcStmtrsEnd : TTag::Other;
    default:
        return TTag::Other;
    }
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// The number in `length` characters from `pos`; 0 when they are missing or not all digits.
int DatePart(QByteArrayView text, qsizetype pos, qsizetype length)
{
    if (pos >= text.size())
        return 0;
    int number = 0;
    for (const char c : text.sliced(pos, std::min(length, text.size() - pos))) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The date of the first eight characters, yyyymmdd; whatever follows (time of day, fraction, time
// zone) does not matter. A part that is missing or not a number counts as 0, which makes the date
// invalid (there is no year 0).
QDate PostingDate(QByteArrayView text)
{
    return QDate(DatePart(text, 0, 4), DatePart(text, 4, 2), DatePart(text, 6, 2));
}

QByteArrayView TrimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlankOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlankOrControl(text.back()))
        text.chop(1);
    return text;
}

// Banks write amounts with "." or "," as the decimal mark whatever the user's locale says, so both
// count here; anything else, a grouping mark among it, does not convert. Blanks around the number and
// a plus sign are allowed.
std::optional<double> Amount(QByteArrayView text)
{
    text = TrimmedBlanks(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text = text.sliced(1);
    std::string number(text.data(), text.size());
    std::replace(number.begin(), number.end(), ',', '.');
    double amount = 0;
    const char* const end = number.data() + number.size();
    const auto [last, error] = std::from_chars(number.data(), end, amount);
    if (number.empty() || error != std::errc() || last != end || !std::isfinite(amount))
        return std::nullopt;
    return amount;
}

// NAME and MEMO as the notes: "NAME: MEMO" when both are there, else the one that is. Joined before
// decoding and before "&amp;" is replaced, which gives the same text as doing both on each part: no
// character or entity can reach across ": ".
void JoinNotes(std::string& notes, const std::string& name, const std::string& memo)
{
    notes = name;
    if (!name.empty() && !memo.empty())
        notes += ": ";
    notes += memo;
}

// The texts of the statement line being read, as bytes of the file: only a finished line is decoded.
// TRNTYPE is not kept: the sign of the amount gives the direction of money.
struct TStatementLineTexts {
    std::string dtposted;
    std::string trnamt;
    std::string fitid;
    std::string name;
    std::string memo;
    bool seen = false; // whether any of the six tags was found

    // Keeps the buffers: every statement line of a file needs them again.
    void Clear()
    {
        for (std::string* text : {&dtposted, &trnamt, &fitid, &name, &memo})
            text->clear();
        seen = false;
    }
};

// Reads one statement file: three nested levels (file, statement, statement line), each reading the
// next element itself. A level that meets the start of something its caller begins leaves that
// element for the caller to read again.
class TOfxReader
{
public:
    TOfxReader(QIODevice& device, const QDate& today, const TStatementLineSink& sink)
        : m_elements(device), m_sink(sink), m_today(today)
    {
    }

    void ReadFile()
    {
        while (ReadLine()) {
            if (m_tag == TTag::Stmtrs)
                ReadStatement(StatementKind::BankAccount);
            else if (m_tag == TTag::CcStmtrs)
                ReadStatement(StatementKind::CreditCard);
        }
    }

    int Statements() const { return m_statements; }
    int Lines() const { return m_lines; }

private:
    // Reads the next element into m_line and m_tag, unless the current one is to be read again.
    bool ReadLine()
    {
        if (m_readAgain) {
            m_readAgain = false;
            return true;
        }
        QByteArrayView element;
        if (!m_elements.ReadElement(element))
            return false;
        m_line = SplitTagLine(element);
        m_tag = Recognise(m_line.Tag);
        return true;
    }

    void ReadStatement(int statementKind)
    {
        ++m_statements;
        m_statementKind = statementKind;
        while (ReadLine()) {
            switch (m_tag) {
            case TTag::Acctid:
                m_account = m_elements.Decode(m_line.Value);
                break;
            case TTag::Stmttrn:
                ReadStatementLine();
                break;
            case TTag::StmtrsEnd:
            case TTag::CcStmtrsEnd:
                return;
            case TTag::Stmtrs:
            case TTag::CcStmtrs:
                m_readAgain = true;
                return;
            default:
                break;
            }
        }
    }

    // Account tags are not seen here: an account inside a transfer aggregate of the line must not
    // change the statement's account.
    void ReadStatementLine()
    {
        m_texts.Clear();
        bool ended = false;
        while (!ended && ReadLine()) {
            switch (m_tag) {
            case TTag::Dtposted:
                Store(m_texts.dtposted);
                break;
            case TTag::Trnamt:
                Store(m_texts.trnamt);
                break;
            case TTag::Fitid:
                Store(m_texts.fitid);
                break;
            case TTag::Trntype:
                m_texts.seen = true;
                break;
            case TTag::Name:
                Store(m_texts.name);
                break;
            case TTag::Memo:
                Store(m_texts.memo);
                break;
            case TTag::StmttrnEnd:
                ended = true;
                break;
            case TTag::Stmttrn:
                m_readAgain = true;
                ended = true;
                break;
            default:
                break;
            }
        }
        if (m_texts.seen)
            HandOnLine();
    }

    void Store(std::string& text)
    {
        text.assign(m_line.Value.data(), m_line.Value.size());
        m_texts.seen = true;
    }

    void HandOnLine()
    {
        auto line = std::make_unique<TTransaction>();
        line->date = PostingDate(m_texts.dtposted);
        if (!line->date.isValid())
            line->date = m_today;
        if (const std::optional<double> amount = Amount(m_texts.trnamt)) {
            if (*amount > 0)
                line->inflow = *amount;
            else if (*amount < 0)
                line->outflow = -*amount;
        }
        JoinNotes(m_notes, m_texts.name, m_texts.memo);
        line->notes = ReplaceAmpEntity(m_elements.Decode(m_notes));
        line->reference = m_elements.Decode(m_texts.fitid);
        line->account = m_account;
        line->statementkind = m_statementKind;
        ++m_lines;
        m_sink(std::move(line));
    }

    TOfxElementReader m_elements;
    const TStatementLineSink& m_sink;
    TagValue m_line;
    TTag m_tag = TTag::Other;
    bool m_readAgain = false;
    int m_statementKind = 0;
    QString m_account; // lives for the whole file: a statement without an ACCTID keeps the one before
    TStatementLineTexts m_texts;
    std::string m_notes; // kept for its buffer, like the texts
    QDate m_today;
    int m_statements = 0;
    int m_lines = 0;
};

} // namespace

TagValue SplitTagLine(QByteArrayView line)
{
    line = TrimmedBlanks(line);
    const char* const close = std::find(line.begin(), line.end(), '>');
    if (close == line.end())
        return {line, QByteArrayView()};
    return {QByteArrayView(line.begin(), close + 1), QByteArrayView(close + 1, line.end())};
}

QString ReplaceAmpEntity(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    return QString(text).replace(u"&amp;"_s, u"&"_s, Qt::CaseInsensitive);
}

TStatementReadResult ReadStatementFile(const QString& fileName, const QDate& today, const TStatementLineSink& sink)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        TStatementReadResult result;
        const QString shown = QDir::toNativeSeparators(fileName);
        result.error =
            info.exists()
                ? QCoreApplication::translate("TOfxReader", "\"%1\" is a folder, not a statement file.").arg(shown)
                : QCoreApplication::translate("TOfxReader", "The file \"%1\" does not exist.").arg(shown);
        return result;
    }
    return ReadOfxStatement(fileName, today, sink);
}

TStatementReadResult ReadOfxStatement(const QString& fileName, const QDate& today, const TStatementLineSink& sink)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    TStatementReadResult result;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.error = QCoreApplication::translate("TOfxReader", "The file \"%1\" cannot be read: %2")
                           .arg(shown, file.errorString());
        return result;
    }
    result = ReadOfxStatement(file, today, sink);
    if (file.error() != QFileDevice::NoError)
        result.error = QCoreApplication::translate("TOfxReader", "The file \"%1\" cannot be read: %2")
                           .arg(shown, file.errorString());
    else if (!result.ok())
        result.error =
            QCoreApplication::translate("TOfxReader", "The file \"%1\" holds no bank or credit card statement.")
                .arg(shown);
    return result;
}

TStatementReadResult ReadOfxStatement(QIODevice& device, const QDate& today, const TStatementLineSink& sink)
{
    TOfxReader reader(device, today, sink);
    reader.ReadFile();
    TStatementReadResult result;
    result.statements = reader.Statements();
    result.lines = reader.Lines();
    if (result.statements == 0)
        result.error = QCoreApplication::translate("TOfxReader", "The text holds no bank or credit card statement.");
    return result;
}
