/*
 * Supplies the toolbar icons and how tool buttons show them. Icon asks the desktop theme for a
 * freedesktop name and falls back to a TDrawnIconEngine. That engine scales the name's drawing
 * from Draw, laid out on a 16 by 16 grid, to the size requested. Outlines use the application
 * palette's WindowText and fills its Base, both read at each paint. DesktopStyle reads the style's
 * tool button hint and turns icon-only or follow-style into text beside icon; both FollowDesktop
 * overloads apply it.
 */
#include "ToolIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// Accents of the drawings; the outlines take the text colour of the desktop's
// palette, so that they read on a light and on a dark theme.
const QColor Green(46, 160, 67);
const QColor Red(204, 51, 51);
const QColor Blue(52, 120, 198);
const QColor Amber(230, 160, 30);

/// A sheet of paper with a folded corner, on the 16 x 16 grid.
QPainterPath Page()
{
    // Coordinates end in .5 so that 1-wide lines at scale 1 lie on pixel centres and stay sharp.
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    // A second, open subpath draws the fold's two edges inside the cut corner.
    page.moveTo(9.5, 1.5);
    page.lineTo(9.5, 4.5);
    page.lineTo(12.5, 4.5);
    return page;
}

void DrawPage(QPainter& p, const QColor& ink, const QColor& paper)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawPath(Page());
}

/// Draws the icon `name` on a 16 x 16 grid with outlines in `ink` on `paper`.
void Draw(QPainter& p, const QString& name, const QColor& ink, const QColor& paper)
{
    // A rounded 1.5-wide pen in the ink colour; only the import drawing's tray uses it.
    const QPen thick(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == QLatin1String("document-new")) {
        DrawPage(p, ink, paper);
        // A green plus over the lower right corner: two strokes of 6 crossing at 11,12.
        p.setPen(QPen(Green, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 9), QPointF(11, 15));
        p.drawLine(QPointF(8, 12), QPointF(14, 12));
    } else if (name == QLatin1String("document-edit")) {
        DrawPage(p, ink, paper);
        // An amber pencil across the sheet with flat ends, so its body stops square where the
        // ink-coloured tip begins at 6,12.
        p.setPen(QPen(Amber, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(6, 12), QPointF(13, 5));
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 13.5), QPointF(6, 12));
    } else if (name == QLatin1String("edit-delete")) {
        // A red cross of two diagonals from 4,4 to 12,12.
        p.setPen(QPen(Red, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (name == QLatin1String("view-refresh")) {
        p.setPen(QPen(Blue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree: the arc starts at 100 degrees and sweeps 290,
        // ending at 30, leaving a gap at the upper right for the arrow head.
        p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 290 * 16);
        QPainterPath head;
        // A filled triangle pointing right, drawn without a pen, sits in the arc's gap at the top.
        head.moveTo(8.5, 0.8);
        head.lineTo(11.5, 3.2);
        head.lineTo(8.5, 5.6);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawPath(head);
    } else if (name == QLatin1String("document-import")) {
        p.setPen(thick);
        p.setBrush(Qt::NoBrush);
        // A tray open at the top: two sides 4 high and its bottom at y 14.
        p.drawPolyline(QPolygonF({QPointF(2, 10), QPointF(2, 14), QPointF(14, 14), QPointF(14, 10)}));
        p.setPen(QPen(Blue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(8, 2), QPointF(8, 10));
        // A blue arrow points down into the tray, its head ending at 8,10.5.
        p.drawPolyline(QPolygonF({QPointF(5, 7.5), QPointF(8, 10.5), QPointF(11, 7.5)}));
    } else if (name == QLatin1String("document-print")) {
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(ink);
        // The body is filled with ink; the output sheet drawn after it covers the body's lower
        // part.
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
    } else if (name == QLatin1String("application-pdf")) {
        DrawPage(p, ink, paper);
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        // A red band juts out left of the sheet (x 1.5 against the sheet's 3.5), with three
        // paper-coloured squares cut into it at x 3, 6 and 9.
        p.drawRect(QRectF(1.5, 8, 10, 4.5));
        p.setBrush(paper);
        for (const qreal x : {3.0, 6.0, 9.0})
            p.drawRect(QRectF(x, 9.5, 1.5, 1.5));
    } else if (name == QLatin1String("text-csv")) {
        DrawPage(p, ink, paper);
        p.setPen(QPen(Green, 1));
        // Three green rows and a column line at x 8 make a small grid on the sheet.
        for (const qreal y : {7.5, 10.0, 12.5})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        p.drawLine(QPointF(8, 6.5), QPointF(8, 13));
    } else if (name == QLatin1String("merge")) {
        p.setPen(QPen(Blue, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Two blue branches from the top corners join at 8,10, then an arrow head ends the joined
        // line at 8,14.
        p.drawPolyline(QPolygonF({QPointF(3, 2), QPointF(3, 6), QPointF(8, 10), QPointF(8, 14)}));
        p.drawPolyline(QPolygonF({QPointF(13, 2), QPointF(13, 6), QPointF(8, 10)}));
        p.drawPolyline(QPolygonF({QPointF(5.5, 11.5), QPointF(8, 14), QPointF(10.5, 11.5)}));
    } else if (name == QLatin1String("go-jump")) {
        p.setPen(QPen(Blue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // A blue arrow pointing right, its head ending at 13,8.
        p.drawLine(QPointF(2.5, 8), QPointF(13, 8));
        p.drawPolyline(QPolygonF({QPointF(9, 4), QPointF(13, 8), QPointF(9, 12)}));
    } else {
        // A name without a drawing of its own: a plain sheet.
        DrawPage(p, ink, paper);
    }
}

/// Paints a drawing at whatever size a button asks for, so it stays sharp on
/// any screen scale; greyed when the button is disabled.
class TDrawnIconEngine : public QIconEngine
{
public:
    explicit TDrawnIconEngine(const QString& name) : m_name(name) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        // The drawing stays square and centred: for a 24 by 32 rect at 0,0, side is 24, the
        // painter moves down by 4 and scales by 1.5.
        const int side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        Draw(*painter, m_name, palette.color(QPalette::WindowText), palette.color(QPalette::Base));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // The pixmap starts transparent, so whatever lies outside the drawn shapes shows the
        // button behind it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The name is the engine's only state, so a new engine with it is a full copy.
    QIconEngine* clone() const override { return new TDrawnIconEngine(m_name); }
    QString key() const override { return QStringLiteral("TDrawnIconEngine"); }

private:
    QString m_name;
};

} // namespace

QIcon ToolIcons::Icon(const QString& name)
{
    // The theme's icon wins when it has the name; the QIcon takes ownership of the fallback
    // engine.
    return QIcon::fromTheme(name, QIcon(new TDrawnIconEngine(name)));
}

Qt::ToolButtonStyle ToolIcons::DesktopStyle(const QWidget& widget)
{
    // The style answers for this widget, so a widget with its own style can get another result.
    const auto preferred =
        static_cast<Qt::ToolButtonStyle>(widget.style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, &widget));
    // Icons alone are what a desktop without a stated preference gets; many
    // commands here (Recur, Merge Into, Set Category) have no icon a user
    // would know, so their words stay beside it.
    return preferred == Qt::ToolButtonIconOnly || preferred == Qt::ToolButtonFollowStyle ? Qt::ToolButtonTextBesideIcon
                                                                                         : preferred;
}

void ToolIcons::FollowDesktop(QToolBar& toolbar)
{
    toolbar.setToolButtonStyle(DesktopStyle(toolbar));
}

void ToolIcons::FollowDesktop(QToolButton& button)
{
    button.setToolButtonStyle(DesktopStyle(button));
}
