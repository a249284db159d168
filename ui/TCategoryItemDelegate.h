#pragma once

#include <QStyledItemDelegate>

class TCategoryCombo;

/// Draws the entries of a category combo: the name at the left and the
/// category's colour swatch at the right end, all entries of one height.
class TCategoryItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TCategoryItemDelegate(TCategoryCombo* combo);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TCategoryCombo* m_combo;
};
