#include "TOfxReader.h"

#include "Amounts.h"
#include "TOfxElementReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

// A text compared in any letter case, at most 16 ASCII characters and at least 4, given in lower case
// as a template argument, so that its words and masks below are worked out by the compiler.
template <std::size_t Size> struct TCaselessText {
    static constexpr qsizetype length = qsizetype(Size - 1);
    static_assert(length >= 4 && length <= 16);
    using TWord = std::conditional_t<(length <= 8), std::uint32_t, std::uint64_t>;
    static constexpr qsizetype tail = length - qsizetype(sizeof(TWord)); // the second word overlaps the first

    std::array<char, Size - 1> chars{};

    constexpr TCaselessText(const char (&text)[Size]) { std::copy_n(text, length, chars.begin()); }

    // The word of the text from `pos`.
    constexpr TWord Word(qsizetype pos) const
    {
        std::array<char, sizeof(TWord)> bytes{};
        std::copy_n(chars.begin() + pos, bytes.size(), bytes.begin());
        return std::bit_cast<TWord>(bytes);
    }

    // The case bit (0x20) of every letter in the word from `pos`: set, it makes a letter lower case.
    constexpr TWord CaseBits(qsizetype pos) const
    {
        std::array<char, sizeof(TWord)> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = chars[std::size_t(pos) + i];
            bytes[i] = c >= 'a' && c <= 'z' ? 0x20 : 0;
        }
        return std::bit_cast<TWord>(bytes);
    }
};

// Whether `text` begins with `Lower` in any letter case: some banks write tags in lower case. Every
// element of a file is compared with a tag or two, so two word compares do it rather than a loop.
template <TCaselessText Lower> bool StartsWithCaseless(QByteArrayView text)
{
    using TWord = typename decltype(Lower)::TWord;
    constexpr qsizetype tail = Lower.tail;
    const auto wordAt = [&text](qsizetype pos) {
        TWord word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        return word;
    };
    return text.size() >= Lower.length && (wordAt(0) | Lower.CaseBits(0)) == Lower.Word(0) &&
           (wordAt(tail) | Lower.CaseBits(tail)) == Lower.Word(tail);
}

// An element of a tag the reader knows, and where its value begins.
struct TKnownTag {
    TTag tag = TTag::Other;
    qsizetype length = 0; // of the tag, with its "<" and ">"
};

// `tag` with its length when `element` begins with `Tag`, else nothing known.
template <TCaselessText Tag> TKnownTag Known(QByteArrayView element, TTag tag)
{
    return StartsWithCaseless<Tag>(element) ? TKnownTag{tag, Tag.length} : TKnownTag{};
}

// Looks `element` up among the tags the reader knows, by the first letter of its name: every element
// of the file passes here, and most are known. A tag is everything up to the first ">", so an element
// that begins with a known tag, ">" included, has that tag.
TKnownTag Recognise(QByteArrayView element)
{
    if (element.size() < 3 || element[0] != '<')
        return {};
    if (element[1] == '/') {
        switch (element[2] | 0x20) {
        case 's': {
            const TKnownTag end = Known<"</stmttrn>">(element, TTag::StmttrnEnd);
            return end.tag != TTag::Other ? end : Known<"</stmtrs>">(element, TTag::StmtrsEnd);
        }
        case 'c':
            return Known<"</ccstmtrs>">(element, TTag::CcStmtrsEnd);
        default:
            return {};
        }
    }
    switch (element[1] | 0x20) { // a letter in lower case; other bytes fail the compares
    case 'a':
        return Known<"<acctid>">(element, TTag::Acctid);
    case 'c':
        return Known<"<ccstmtrs>">(element, TTag::CcStmtrs);
    case 'd':
        return Known<"<dtposted>">(element, TTag::Dtposted);
    case 'f':
        return Known<"<fitid>">(element, TTag::Fitid);
    case 'm':
        return Known<"<memo>">(element, TTag::Memo);
    case 'n':
        return Known<"<name>">(element, TTag::Name);
    case 's': {
        const TKnownTag line = Known<"<stmttrn>">(element, TTag::Stmttrn);
        return line.tag != TTag::Other ? line : Known<"<stmtrs>">(element, TTag::Stmtrs);
    }
    case 't': {
        const TKnownTag amount = Known<"<trnamt>">(element, TTag::Trnamt);
        return amount.tag != TTag::Other ? amount : Known<"<trntype>">(element, TTag::Trntype);
    }
    default:
        return {};
    }
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// The number in `length` characters from `pos`; 0 when they are missing or not all digits.
int DatePart(QByteArrayView text, qsizetype pos, qsizetype length)
{
    int number = 0;
    for (qsizetype i = pos; i < pos + length && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// The day `year`-`month`-`day`, or an invalid date when there is no such day: what QDate(year, month,
// day) gives for the years of four digits, without going through its calendar system for every line.
QDate GregorianDate(int year, int month, int day)
{
    constexpr std::array<int, 12> MonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return {};
    const bool leapYear = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > MonthDays[std::size_t(month - 1)] + (month == 2 && leapYear ? 1 : 0))
        return {};
    // The Julian day number, counting years from March so that a leap day ends its year.
    const int beforeMarch = month <= 2 ? 1 : 0;
    const qint64 years = qint64(year) + 4800 - beforeMarch;
    const int months = month + 12 * beforeMarch - 3;
    return QDate::fromJulianDay(day + (153 * months + 2) / 5 + 365 * years + years / 4 - years / 100 + years / 400 -
                                32045);
}

// The date of the first eight characters, yyyymmdd; whatever follows (time of day, fraction, time
// zone) does not matter. A part that is missing or not a number counts as 0, which makes the date
// invalid (there is no year 0).
QDate PostingDate(QByteArrayView text)
{
    return GregorianDate(DatePart(text, 0, 4), DatePart(text, 4, 2), DatePart(text, 6, 2));
}

QByteArrayView TrimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlankOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlankOrControl(text.back()))
        text.chop(1);
    return text;
}

// A plain decimal number: an optional minus, at most 15 digits, and one decimal mark followed by
// digits, or none. Its digits and their power of ten are exact doubles, so the one division rounds
// exactly as from_chars would, at a fraction of its cost; anything else is left to from_chars.
std::optional<double> PlainDecimal(QByteArrayView text)
{
    constexpr int MaxDigits = 15;
    static constexpr std::array<double, MaxDigits + 1> PowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !text.isEmpty() && text.front() == '-';
    if (negative)
        text = text.sliced(1);
    std::uint64_t number = 0;
    int digits = 0;
    int decimals = -1; // no decimal mark yet
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > MaxDigits)
                return std::nullopt;
            number = number * 10 + std::uint64_t(c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if ((c == '.' || c == ',') && decimals < 0 && digits > 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || decimals == 0)
        return std::nullopt;
    const double amount = double(number) / PowersOfTen[std::max(decimals, 0)];
    return negative ? -amount : amount;
}

// Banks write amounts with "." or "," as the decimal mark whatever the user's locale says, so both
// count here; anything else, a grouping mark among it, does not convert. Blanks around the number and
// a plus sign are allowed.
std::optional<double> Amount(QByteArrayView text)
{
    text = TrimmedBlanks(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text = text.sliced(1);
    if (const std::optional<double> plain = PlainDecimal(text))
        return plain;
    std::string number(text.data(), text.size());
    std::replace(number.begin(), number.end(), ',', '.');
    double amount = 0;
    const char* const end = number.data() + number.size();
    const auto [last, error] = std::from_chars(number.data(), end, amount);
    if (number.empty() || error != std::errc() || last != end || !std::isfinite(amount))
        return std::nullopt;
    return amount;
}

// Appends `text` to `notes` with every "&amp;", in any letter case, written as "&". The bytes are
// changed before decoding: the entity is ASCII, and neither encoding of a file uses ASCII bytes inside
// another character, so this gives the text that replacing it after decoding would.
void AppendWithoutAmpEntity(std::string& notes, std::string_view text)
{
    for (;;) {
        const std::size_t amp = text.find('&');
        if (amp == std::string_view::npos) {
            notes += text;
            return;
        }
        notes += text.substr(0, amp + 1);
        text.remove_prefix(amp + 1);
        if (StartsWithCaseless<"amp;">(QByteArrayView(text)))
            text.remove_prefix(4); // the rest of the entity
    }
}

// NAME and MEMO as the notes: "NAME: MEMO" when both are there, else the one that is. Replacing
// "&amp;" in each part gives the same text as replacing it in the whole: none can reach across ": ".
void JoinNotes(std::string& notes, const std::string& name, const std::string& memo)
{
    notes.clear();
    AppendWithoutAmpEntity(notes, name);
    if (!name.empty() && !memo.empty())
        notes += ": ";
    AppendWithoutAmpEntity(notes, memo);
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
    // Reads the next element into m_tag and m_value, unless the current one is to be read again.
    bool ReadLine()
    {
        if (m_readAgain) {
            m_readAgain = false;
            return true;
        }
        QByteArrayView element;
        if (!m_elements.ReadElement(element))
            return false;
        const TKnownTag known = Recognise(element);
        m_tag = known.tag;
        m_value = element.sliced(known.length);
        return true;
    }

    void ReadStatement(int statementKind)
    {
        ++m_statements;
        m_statementKind = statementKind;
        while (ReadLine()) {
            switch (m_tag) {
            case TTag::Acctid:
                m_account = m_elements.Decode(m_value);
                m_accountCut = m_value.size() > MaxBankIdLength && ShortenId(m_account);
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

    // Shortens `id` as the budget keeps it; whether it was too long.
    static bool ShortenId(QString& id)
    {
        const QString bounded = BoundedBankId(id);
        const bool cut = bounded.size() < id.trimmed().size();
        id = bounded;
        return cut;
    }

    void Store(std::string& text)
    {
        text.assign(m_value.data(), m_value.size());
        m_texts.seen = true;
    }

    void HandOnLine()
    {
        // Default-initialised: the record's own initialisers suffice, without zeroing it all first.
        auto line = std::make_unique_for_overwrite<TTransaction>();
        line->date = PostingDate(m_texts.dtposted);
        if (!line->date.isValid())
            line->date = m_today;
        const std::optional<double> amount = Amount(m_texts.trnamt);
        if (amount && Amounts::IsStorableAmount(*amount)) {
            if (*amount > 0)
                line->inflow = *amount;
            else if (*amount < 0)
                line->outflow = -*amount;
        } else {
            // Never a silent zero: the review shows the line as one without an amount.
            line->amountunread = true;
            line->statementamount = m_elements.Decode(m_texts.trnamt);
        }
        JoinNotes(m_notes, m_texts.name, m_texts.memo);
        line->notes = m_elements.Decode(m_notes);
        line->reference = m_elements.Decode(m_texts.fitid);
        // Decoding gives at most a character per byte: only a long text can need shortening.
        const bool referenceCut = m_texts.fitid.size() > MaxBankIdLength && ShortenId(line->reference);
        line->idcut = referenceCut || m_accountCut;
        line->account = m_account;
        line->statementkind = m_statementKind;
        ++m_lines;
        m_sink(std::move(line));
    }

    TOfxElementReader m_elements;
    const TStatementLineSink& m_sink;
    QByteArrayView m_value; // of the current element when its tag is known
    TTag m_tag = TTag::Other;
    bool m_readAgain = false;
    int m_statementKind = 0;
    QString m_account; // lives for the whole file: a statement without an ACCTID keeps the one before
    bool m_accountCut = false;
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

QString BoundedBankId(const QString& id)
{
    if (id.size() <= MaxBankIdLength)
        return id;
    const QString trimmed = id.trimmed();
    if (trimmed.size() <= MaxBankIdLength)
        return trimmed;
    // 64 bits of the digest keep two long ids of one account apart.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    qsizetype kept = MaxBankIdLength - digest.size() - 1;
    if (trimmed.at(kept - 1).isHighSurrogate())
        --kept; // never half a character
    return trimmed.left(kept) + QLatin1Char('~') + digest;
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
