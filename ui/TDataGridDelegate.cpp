#include "TDataGridDelegate.h"

#include "ColorConvert.h"
#include "DomainRecords.h"
#include "Swatch.h"
#include "TDataGrid.h"

#include <QApplication>
#include <QPainter>

TDataGridDelegate::TDataGridDelegate(TDataGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid)
{
}

void TDataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const TDataGrid::TCellParams params = m_grid.CellParams(index);
    const QString text = opt.text;
    opt.text.clear();
    // The whole row is selected; a focus frame around one cell would only distract.
    opt.state &= ~QStyle::State_HasFocus;
    if (params.Background != Colors::clDefault) {
        opt.backgroundBrush = ColorConvert::ToQColor(params.Background, opt.palette);
        opt.state &= ~QStyle::State_Selected;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // A selection without focus reads like one with it.
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    QColor textColor =
        opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    if (params.FontColor != Colors::clDefault)
        textColor = ColorConvert::ToQColor(params.FontColor, opt.palette);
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
    painter->setPen(textColor);
    painter->drawText(textRect, static_cast<int>(alignment),
                      QFontMetrics(font).elidedText(text, opt.textElideMode, textRect.width()));
    painter->restore();

    if (category)
        Swatch::Paint(*painter, opt.rect, category->color, category->backcolor);
}
