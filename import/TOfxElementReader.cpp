#include "TOfxElementReader.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qsizetype ChunkBytes = 64 * 1024;
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

bool IsElementEnd(char c)
{
    return c == '<' || c == '\n' || c == '\r';
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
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

}  // namespace

TOfxElementReader::TOfxElementReader(QIODevice& device)
    : m_device(device)
    , m_decoder("windows-1252", QStringConverter::Flag::Stateless)
{
}

bool TOfxElementReader::ReadElement(QString& element)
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
        element = m_decoder.decode(raw);
        return true;
    }
    return false;
}

// Sets `raw` to the bytes of the next element, which stay valid until the next call. An element
// ends before a "<" that is not its own first byte, or at a line break, which it consumes.
bool TOfxElementReader::ReadRawElement(QByteArrayView& raw)
{
    m_pending.clear();
    bool begun = false;
    while (m_pos < m_chunk.size() || ReadChunk()) {
        const char* data = m_chunk.constData();
        const qsizetype start = m_pos;
        qsizetype end = start;
        if (!begun && data[end] == '<')
            ++end;
        end = std::find_if(data + end, data + m_chunk.size(), IsElementEnd) - data;
        begun = true;
        if (end == m_chunk.size()) {
            AppendPending(data + start, end - start);
            m_pos = end;
            continue;
        }
        m_pos = data[end] == '<' ? end : end + 1;
        if (m_pending.isEmpty()) {
            raw = QByteArrayView(data + start, end - start);
        } else {
            AppendPending(data + start, end - start);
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
