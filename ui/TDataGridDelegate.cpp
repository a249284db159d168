#include "TDataGridDelegate.h"

#include "ColorConvert.h"
#include "Contrast.h"
#include "DomainRecords.h"
#include "Swatch.h"
#include "TDataGrid.h"

#include <QApplication>
#include <QPainter>

namespace {

// The window's own colours name a system colour (which follows the theme) or
// a plain one; only a plain text colour is kept as it is.
bool IsPlainColor(TColor color)
{
    return color != Colors::clDefault && color != Colors::clNone && (color & 0xFF000000u) != Colors::SystemColor;
}

TDataGridDelegate::TCellColors ColorsOf(const QStyleOptionViewItem& opt, const TDataGrid::TCellParams& params)
{
    // A selection without focus reads like one with it.
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    const bool selected = (opt.state & QStyle::State_Selected) && params.Background == Colors::clDefault;
    // The theme's own grounds (the field's, the selection's) come with text
    // colours made for them; a tint (the grid's alternate rows, a cell the
    // window colours) may be light under a dark theme's light text.
    bool tinted = true;
    TDataGridDelegate::TCellColors colors;
    if (params.Background != Colors::clDefault) {
        colors.Background = ColorConvert::ToQColor(params.Background, opt.palette);
    } else if (selected) {
        colors.Background = opt.palette.color(group, QPalette::Highlight);
        tinted = false;
    } else if (opt.features & QStyleOptionViewItem::Alternate) {
        colors.Background = opt.palette.color(group, QPalette::AlternateBase);
    } else {
        colors.Background = opt.palette.color(group, QPalette::Base);
        tinted = false;
    }

    if (IsPlainColor(params.FontColor)) {
        colors.Text = ColorConvert::ToQColor(params.FontColor, opt.palette);
        return colors;
    }
    const QColor wanted = params.FontColor != Colors::clDefault
                              ? ColorConvert::ToQColor(params.FontColor, opt.palette)
                              : opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    colors.Text = tinted ? Contrast::ReadableOn(colors.Background, wanted) : wanted;
    return colors;
}

} // namespace

TDataGridDelegate::TDataGridDelegate(TDataGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid)
{
}

TDataGridDelegate::TCellColors TDataGridDelegate::CellColors(const QStyleOptionViewItem& option,
                                                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    return ColorsOf(opt, m_grid.CellParams(index));
}

void TDataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const TDataGrid::TCellParams params = m_grid.CellParams(index);
    const TCellColors colors = ColorsOf(opt, params);
    const QString text = opt.text;
    opt.text.clear();
    // The whole row is selected; a focus frame around one cell would only distract.
    opt.state &= ~QStyle::State_HasFocus;
    if (params.Background != Colors::clDefault) {
        opt.backgroundBrush = colors.Background;
        opt.state &= ~QStyle::State_Selected;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QFont font = opt.font;
    font.setItalic(params.Italic);
    const TCategory* category = m_grid.SwatchCategory(index);
    const QRect cell = category ? Swatch::TextRoom(opt.rect) : opt.rect;
    const QRect textRect = cell.adjusted(TextMargin, 0, -TextMargin, 0);
    Qt::Alignment alignment = opt.displayAlignment;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    painter->save();
    painter->setFont(font);
    painter->setPen(colors.Text);
    painter->drawText(textRect, static_cast<int>(alignment),
                      QFontMetrics(font).elidedText(text, opt.textElideMode, textRect.width()));
    painter->restore();

    if (category)
        Swatch::Paint(*painter, opt.rect, category->color, category->backcolor);
}
