#pragma once

#include <QColor>
#include <QLabel>

/// A label on a rounded rectangle whose fill colour shows a balance.
class TRoundedShape : public QLabel
{
    Q_OBJECT

public:
    explicit TRoundedShape(QWidget* parent = nullptr);

    QColor FillColor() const { return m_fill; }
    void SetFillColor(const QColor& color);
    /// The text's colour: the theme's, or one that reads on the fill.
    QColor TextColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};
