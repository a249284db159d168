#pragma once

#include <QDateEdit>
#include <functional>

/// A date field with a calendar pop-up that is never empty. It shows the
/// locale's short date form with a four-digit year; text that is not a valid
/// date when the field is left (or Enter is pressed) is replaced by today's
/// date.
class TDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);

    /// Where the field learns today's date (the local date until one is set);
    /// shows that day.
    void SetTodaySource(std::function<QDate()> today);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ReplaceInvalidText();
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }

    std::function<QDate()> m_today;
};
