/*
 * Picks a readable text colour for view items drawn on a tinted background. initStyleOption lets
 * the base delegate fill the option first. For an unselected item with its own background brush or
 * an alternate-row tint, it then replaces the Text colour of the item's colour group with
 * Contrast::ReadableOn of Background and TextColor. All three read the same state bits through
 * GroupOf and Selected, so the colour tested and the colour changed belong to one group.
 */
#include "TReadableItemDelegate.h"

#include "Contrast.h"

namespace {

// A disabled item takes the Disabled group even in an active window; only enabled items are split
// into Active and Inactive.
QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

bool Selected(const QStyleOptionViewItem& option)
{
    return option.state & QStyle::State_Selected;
}

} // namespace

QColor TReadableItemDelegate::Background(const QStyleOptionViewItem& option)
{
    const QPalette::ColorGroup group = GroupOf(option);
    if (Selected(option))
        return option.palette.color(group, QPalette::Highlight);
    if (option.backgroundBrush.style() != Qt::NoBrush)
        return option.backgroundBrush.color();
    return option.palette.color(group, (option.features & QStyleOptionViewItem::Alternate) ? QPalette::AlternateBase
                                                                                           : QPalette::Base);
}

QColor TReadableItemDelegate::TextColor(const QStyleOptionViewItem& option)
{
    return option.palette.color(GroupOf(option), Selected(option) ? QPalette::HighlightedText : QPalette::Text);
}

void TReadableItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The theme's field and selection come with text colours made for them;
    // only a tint may need another.
    const bool tinted = !Selected(*option) && (option->backgroundBrush.style() != Qt::NoBrush ||
                                               (option->features & QStyleOptionViewItem::Alternate));
    // Only the Text role of that one group changes, so HighlightedText and the other groups keep
    // the theme's colours.
    if (tinted)
        option->palette.setColor(GroupOf(*option), QPalette::Text,
                                 Contrast::ReadableOn(Background(*option), TextColor(*option)));
}
