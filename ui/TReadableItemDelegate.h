#pragma once

#include <QStyledItemDelegate>

/// Paints an item view's items as the style does, but with a text colour that
/// reads on the item's background: the list's own row tint or an item's
/// background stays readable under a dark theme's light text.
class TReadableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// The background and text colour of an item painted with option.
    static QColor Background(const QStyleOptionViewItem& option);
    static QColor TextColor(const QStyleOptionViewItem& option);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
