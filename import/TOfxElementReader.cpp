#include "TOfxElementReader.h"

#include <QIODevice>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype ChunkBytes = 64 * 1024;
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

// Lambdas rather than functions, so that the scans over every byte of the file inline them.
constexpr auto IsElementEnd = [](char c) { return c == '<' || c == '\n' || c == '\r'; };
constexpr auto IsBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };

// The first '<', line feed or carriage return in [from, end). This scan passes over most bytes of the
// file: where SSE2 is at hand it looks at sixteen of them at a time.
const char* FindElementEnd(const char* from, const char* end)
{
#if defined(__SSE2__)
    const __m128i lessThan = _mm_set1_epi8('<');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (; end - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lessThan),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
        if (const unsigned found = unsigned(_mm_movemask_epi8(ends)))
            return from + std::countr_zero(found);
    }
#endif
    return std::find_if(from, end, IsElementEnd);
}

// Whether no byte of `bytes` has its high bit set, eight bytes at a time.
bool IsAscii(QByteArrayView bytes)
{
    const auto wordAt = [&bytes](qsizetype pos) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        return word;
    };
    std::uint64_t allBits = 0;
    if (bytes.size() < 8) {
        for (const char c : bytes)
            allBits |= static_cast<unsigned char>(c);
    } else {
        allBits = wordAt(bytes.size() - 8); // the last eight bytes, which may overlap the words before
        for (qsizetype pos = 0; pos < bytes.size() - 8; pos += 8)
            allBits |= wordAt(pos);
    }
    return (allBits & 0x8080808080808080u) == 0;
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlankOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlankOrControl(text.back()))
        text.chop(1);
    return text;
}

bool NamesUtf8(const QByteArray& upperName)
{
    return upperName == "UTF-8" || upperName == "UTF8" || upperName == "UNICODE";
}

// The value of the encoding="..." pseudo-attribute of an XML declaration, upper-cased; empty when
// there is none.
QByteArray XmlDeclarationEncoding(QByteArrayView declaration)
{
    const QByteArray text = declaration.toByteArray().toUpper();
    qsizetype pos = text.indexOf("ENCODING");
    if (pos < 0)
        return {};
    pos += 8;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '='))
        ++pos;
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
        return {};
    const qsizetype end = text.indexOf(text[pos], pos + 1);
    if (end < 0)
        return {};
    return text.mid(pos + 1, end - pos - 1).trimmed();
}

} // namespace

TOfxElementReader::TOfxElementReader(QIODevice& device)
    : m_device(device), m_decoder("windows-1252", QStringConverter::Flag::Stateless)
{
}

bool TOfxElementReader::ReadElement(QByteArrayView& element)
{
    // The common case, and the quick one: in the body of the statement, an element that lies whole in
    // the chunk read last. Every other case takes the long way, from where this one started.
    if (m_inHeader)
        return ReadElementAnywhere(element);
    const char* const data = m_chunk.constData();
    const char* const chunkEnd = data + m_chunk.size();
    const char* start = data + m_pos;
    while (start != chunkEnd && IsBlankOrControl(*start)) // mostly none, or a line break and an indent
        ++start;
    if (start == chunkEnd)
        return ReadElementAnywhere(element);
    // The first byte is neither a line break nor, when it is the "<" that begins the element, its end.
    const char* end = FindElementEnd(start + 1, chunkEnd);
    if (end == chunkEnd)
        return ReadElementAnywhere(element);
    m_pos = end - data + (*end == '<' ? 0 : 1);
    while (IsBlankOrControl(end[-1]))
        --end;
    element = QByteArrayView(start, end);
    return true;
}

// Any element: the first ones, which may begin with a byte order mark and make up the header, and one
// that runs on over the end of a chunk.
bool TOfxElementReader::ReadElementAnywhere(QByteArrayView& element)
{
    QByteArrayView raw;
    while (ReadRawElement(raw)) {
        if (m_atStart) {
            m_atStart = false;
            if (raw.startsWith(Utf8Bom)) {
                raw = raw.sliced(Utf8Bom.size());
                UseUtf8(true);
                m_hasBom = true;
            }
        }
        raw = Trimmed(raw);
        if (raw.isEmpty())
            continue;
        if (m_inHeader)
            ReadHeaderLine(raw);
        element = raw;
        return true;
    }
    return false;
}

QString TOfxElementReader::Decode(QByteArrayView bytes)
{
    // Most statement text is ASCII, which reads the same in every encoding here.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    return m_decoder.decode(bytes);
}

// Sets `raw` to the bytes of the next element, from its first byte that is not blank; they stay
// valid until the next call. An element ends before a "<" that is not its own first byte, or at a line
// break. Blanks, control characters and line breaks between elements belong to none.
bool TOfxElementReader::ReadRawElement(QByteArrayView& raw)
{
    if (!m_pending.isEmpty())
        m_pending.resize(0);
    bool begun = false;
    while (m_pos < m_chunk.size() || ReadChunk()) {
        const char* const data = m_chunk.constData();
        const char* const chunkEnd = data + m_chunk.size();
        const char* start = data + m_pos;
        const char* scan = start;
        if (!begun) {
            start = std::find_if_not(start, chunkEnd, IsBlankOrControl);
            if (start == chunkEnd) {
                m_pos = m_chunk.size();
                continue;
            }
            begun = true;
            scan = *start == '<' ? start + 1 : start;
        }
        const char* const end = FindElementEnd(scan, chunkEnd);
        if (end == chunkEnd) {
            AppendPending(start, end - start);
            m_pos = m_chunk.size();
            continue;
        }
        m_pos = end - data + (*end == '<' ? 0 : 1);
        if (m_pending.isEmpty()) {
            raw = QByteArrayView(start, end);
        } else {
            AppendPending(start, end - start);
            raw = m_pending;
        }
        return true;
    }
    raw = m_pending;
    return begun;
}

bool TOfxElementReader::ReadChunk()
{
    m_chunk.resize(ChunkBytes);
    const qint64 count = m_device.read(m_chunk.data(), ChunkBytes);
    m_chunk.resize(std::max<qint64>(count, 0));
    m_pos = 0;
    return !m_chunk.isEmpty();
}

void TOfxElementReader::AppendPending(const char* data, qsizetype size)
{
    m_pending.append(data, std::min(size, MaxElementBytes - m_pending.size()));
}

// The header ends where the body's first element begins: the key:value lines of OFX 1.x, or the
// XML declaration and processing instructions of XML-style files, come before it.
void TOfxElementReader::ReadHeaderLine(QByteArrayView line)
{
    if (line.startsWith('<')) {
        if (line.size() >= 5 && QByteArrayView(line.first(5)).compare("<?xml", Qt::CaseInsensitive) == 0) {
            const QByteArray encoding = XmlDeclarationEncoding(line);
            UseUtf8(encoding.isEmpty() || NamesUtf8(encoding));
        } else if (!line.startsWith("<?")) {
            m_inHeader = false;
        }
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return;
    if (Trimmed(line.first(colon)).compare("ENCODING", Qt::CaseInsensitive) == 0)
        UseUtf8(NamesUtf8(Trimmed(line.sliced(colon + 1)).toByteArray().toUpper()));
}

// A byte order mark says UTF-8 louder than any header: writers that add one often leave a stock
// "ENCODING:USASCII" header in place.
void TOfxElementReader::UseUtf8(bool utf8)
{
    if (m_hasBom)
        return;
    if (utf8)
        m_decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    else
        m_decoder = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
}
