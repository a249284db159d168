#pragma once

#include <QDateEdit>
#include <functional>

/// A date field with a calendar pop-up. It shows the locale's short date form
/// with a four-digit year; text that is not a valid date when the field is
/// left (or Enter is pressed) is replaced by today's date.
///
/// With SetEmptyText the field may also be empty: it then shows that text,
/// and text that is not a valid date empties it instead. A step (arrow key,
/// wheel) in an empty field starts at today.
class TDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);

    /// Where the field learns today's date (the local date until one is set);
    /// shows that day.
    void SetTodaySource(std::function<QDate()> today);

    /// Lets the field be empty, shown as `text` ("no end date"); it starts empty.
    void SetEmptyText(const QString& text);
    /// Whether the field may be empty and is.
    bool IsEmpty() const;
    /// The date shown; a null date when the field is empty.
    QDate NullableDate() const;
    /// Shows `date`; a null date empties a field that may be empty and shows
    /// today in one that may not.
    void SetNullableDate(const QDate& date);

    /// Replaces text that is not a valid date as leaving the field does, so
    /// that a command taking the date never reads text the user left half typed.
    void Settle();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }
    bool EmptyAllowed() const { return !specialValueText().isEmpty(); }

    std::function<QDate()> m_today;
};
