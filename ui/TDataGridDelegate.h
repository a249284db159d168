#pragma once

#include <QStyledItemDelegate>

class TDataGrid;

/// Paints the cells of a data grid: the style's background and selection, or
/// the background the window asked for; the text with a 2-pixel margin in the
/// cell's colour and style; then the category colour swatch.
class TDataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    /// Horizontal room between a cell's edge and its text.
    static constexpr int TextMargin = 2;

    explicit TDataGridDelegate(TDataGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TDataGrid& m_grid;
};
