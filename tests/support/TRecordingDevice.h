/*
 * Records what a painter draws on one page of a chosen size: each text item with its position in
 * device coordinates, and each line. Painting goes through a recording engine, and the engine's
 * position is mapped by the painter's current transform. ReadingLines turns the stored texts into
 * rows read top to bottom, joins each row's pieces with '|', and Clear empties both lists between
 * pages.
 */
#pragma once

// A paint device that keeps what is painted on it: every text with where it
// stands, and every line. Tests read a report page from it as a reader would.

#include <QLineF>
#include <QList>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <algorithm>

class TRecordingEngine final : public QPaintEngine
{
public:
    struct TText {
        QPointF at;
        QString text;
    };
    QList<TText> texts;
    QList<QLineF> lines;

    using QPaintEngine::drawLines;

    // Claiming every feature means QPainter hands all drawing to this engine and does not fall
    // back to emulating any of it.
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Pixmaps are dropped; only texts and lines are kept.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Mapping through the state's transform stores where the text lands on the page, including
        // any translation or scaling set on the painter.
        texts.append({state->transform().map(p), item.text()});
    }
    void drawLines(const QLineF* drawn, int count) override
    {
        for (int k = 0; k < count; ++k)
            lines.append(state->transform().map(drawn[k]));
    }
};

/// One page of `size` at `dpi` dots per inch.
class TRecordingDevice final : public QPaintDevice
{
public:
    explicit TRecordingDevice(QPageSize::PageSizeId size = QPageSize::A4, int dpi = 96)
        : m_pixels(QPageSize(size).sizePixels(dpi)), m_dpi(dpi)
    {
    }
    // The engine is a mutable member because this override is const.
    QPaintEngine* paintEngine() const override { return &m_engine; }

    const QList<TRecordingEngine::TText>& Texts() const { return m_engine.texts; }
    const QList<QLineF>& Lines() const { return m_engine.lines; }
    void Clear()
    {
        m_engine.texts.clear();
        m_engine.lines.clear();
    }
    /// The texts in reading order: by line from the top, each line from the left.
    QStringList ReadingLines(double tolerance = 4) const
    {
        // Sorts a copy, so Texts() keeps paint order.
        QList<TRecordingEngine::TText> texts = m_engine.texts;
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
            return a.at.y() < b.at.y() || (a.at.y() == b.at.y() && a.at.x() < b.at.x());
        });
        QStringList lines;
        // Starts far above any real position, so the first text always opens a row; flushing the
        // still-empty row adds nothing.
        double lineY = -1e9;
        QList<TRecordingEngine::TText> line;
        auto flush = [&] {
            // Texts within tolerance were ordered by y first, so the row is re-sorted by x. Text
            // "b" at (10, 102) then reads before "a" at (50, 100), giving "b|a".
            std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
            QStringList words;
            for (const auto& text : line)
                words.append(text.text);
            if (!words.isEmpty())
                lines.append(words.join(QLatin1Char('|')));
            line.clear();
        };
        for (const auto& text : texts) {
            // Each row is anchored at its first text's y. With tolerance 4, texts at y 100, 103
            // and 105 give one row for 100 and 103 (3 ≤ 4) and a new row for 105 (5 > 4).
            if (text.at.y() - lineY > tolerance) {
                flush();
                lineY = text.at.y();
            }
            line.append(text);
        }
        flush();
        return lines;
    }
    /// Whether some text painted is exactly `text`.
    bool Shows(const QString& text) const
    {
        // Matches the whole text only; a piece that merely contains `text` does not count.
        return std::any_of(m_engine.texts.cbegin(), m_engine.texts.cend(),
                           [&](const auto& item) { return item.text == text; });
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_pixels.width();
        case PdmHeight:
            return m_pixels.height();
        case PdmWidthMM:
            // Millimetres are pixels × 25.4 / dpi in integer arithmetic. An A4 page at 96 dpi is
            // 794 px wide, and 794 × 254 / 960 gives 210.
            return m_pixels.width() * 254 / (10 * m_dpi);
        case PdmHeightMM:
            return m_pixels.height() * 254 / (10 * m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the scale factor itself, which matches the unscaled ratio of 1
            // above.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_pixels;
    int m_dpi;
    // Mutable so that the const paintEngine() can hand it out.
    mutable TRecordingEngine m_engine;
};
