#pragma once

#include "TColor.h"

#include <QList>
#include <QWidget>

/// A palette of flat colour squares in rows of a fixed number of columns.
/// A click (or the arrow keys) selects a square and reports it.
class TColorPalette : public QWidget
{
    Q_OBJECT

public:
    /// The side of one square in pixels.
    static constexpr int SquareSize = 10;

    explicit TColorPalette(QWidget* parent = nullptr);

    const QList<TColor>& Colors() const { return m_colors; }
    /// Replaces the squares; nothing is selected afterwards.
    void SetColors(const QList<TColor>& colors);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    /// The selected square, or -1.
    int SelectedIndex() const { return m_selected; }
    /// Selects a square without reporting it; -1 (or any index outside) selects none.
    void SetSelectedIndex(int index);
    /// The first square of exactly this value, or -1.
    int IndexOf(TColor color) const { return static_cast<int>(m_colors.indexOf(color)); }
    /// Where square `index` is drawn.
    QRect SquareRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    /// The user selected square `index`.
    void ColorChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int index);
    int Rows() const;

    QList<TColor> m_colors;
    int m_columns = 9;
    int m_selected = -1;
};
