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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};
