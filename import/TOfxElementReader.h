#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

class QIODevice;

/// Reads a statement file one element at a time, for the statement reader's level machine.
///
/// An element is a line, cut again before every "<" on it: OFX 1.x gives line breaks no meaning, so
/// banks put several elements on a line or a whole file on one, and XML-style files close leaf
/// elements on the same line. A file with one element per line yields exactly its lines. Blank
/// elements are skipped.
///
/// Elements are bytes; Decode() turns the texts the reader keeps into text by the encoding the
/// file's header names: UTF-8 when "ENCODING:" says UTF-8 or UNICODE, when an XML declaration says
/// UTF-8 or names no encoding, or when the file begins with a UTF-8 byte order mark; Windows-1252
/// otherwise, which covers "CHARSET:1252", "ISO-8859-1" (whose printable characters are the same),
/// "NONE", US-ASCII, unknown values and files without a header.
///
/// The input is read in chunks and never held whole. An element longer than MaxElementBytes is cut
/// to that length, so that a file without line breaks or tags cannot take memory without bound.
class TOfxElementReader
{
public:
    /// OFX values are at most 255 characters; anything longer is not a statement value.
    static constexpr qsizetype MaxElementBytes = 64 * 1024;

    /// Reads from `device`, which must be open for reading and outlive this reader.
    explicit TOfxElementReader(QIODevice& device);

    /// Sets `element` to the next element that is not blank, without the blanks and control characters
    /// around it; its bytes stay valid until the next call. False at the end of the input.
    bool ReadElement(QByteArrayView& element);

    /// `bytes` of the statement decoded by the encoding its header names.
    QString Decode(QByteArrayView bytes);

private:
    bool ReadElementAnywhere(QByteArrayView& element);
    bool ReadRawElement(QByteArrayView& raw);
    bool ReadChunk();
    void AppendPending(const char* data, qsizetype size);
    void ReadHeaderLine(QByteArrayView line);
    void UseUtf8(bool utf8);

    QIODevice& m_device;
    QByteArray m_chunk;
    qsizetype m_pos = 0;
    QByteArray m_pending; // an element that runs on over the end of a chunk
    bool m_atStart = true;
    bool m_hasBom = false;
    bool m_inHeader = true;
    QStringDecoder m_decoder;
};
