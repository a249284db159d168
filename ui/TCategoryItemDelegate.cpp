/*
 * Paints each category combo row itself: the background and text colours follow the selection
 * state, the name is cut to the room the swatch leaves, and the swatch goes at the right end. The
 * row height comes from the combo's ItemHeight.
 */
#include "TCategoryItemDelegate.h"

#include "DomainRecords.h"
#include "Swatch.h"
#include "TCategoryCombo.h"

#include <QPainter>

TCategoryItemDelegate::TCategoryItemDelegate(TCategoryCombo* combo) : QStyledItemDelegate(combo), m_combo(combo)
{
}

void TCategoryItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    // The delegate fills the background itself, so selected and plain rows get the palette's
    // colours.
    painter->fillRect(option.rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const TCategory* category = m_combo->SwatchCategory(index.row());
    const QRect text = (category ? Swatch::TextRoom(option.rect) : option.rect).adjusted(2, 0, 0, 0);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->restore();
    // The swatch is painted after restore, with the full row rect, so it matches the room TextRoom
    // left.
    if (category)
        Swatch::Paint(*painter, option.rect, category->color, category->backcolor);
}

QSize TCategoryItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Every row takes the combo's height.
    return {QStyledItemDelegate::sizeHint(option, index).width(), m_combo->ItemHeight()};
}
