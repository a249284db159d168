#pragma once

#include <QColor>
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

    /// The colours a cell is painted in.
    struct TCellColors {
        QColor Background;
        QColor Text;
    };

    explicit TDataGridDelegate(TDataGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The colours of the cell at index painted with option (as the view
    /// hands it to paint).
    TCellColors CellColors(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    TDataGrid& m_grid;
};
