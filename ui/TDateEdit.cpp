#include "TDateEdit.h"

#include "DisplayFormat.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(DisplayFormat::ShortDateFormat(locale()));
    setDate(Today());
}

void TDateEdit::SetTodaySource(std::function<QDate()> today)
{
    m_today = std::move(today);
    if (!IsEmpty())
        setDate(Today());
}

void TDateEdit::SetEmptyText(const QString& text)
{
    // The earliest date the field takes stands for "empty" and shows the text.
    setSpecialValueText(text);
    setDate(minimumDate());
    // An empty field's calendar would open on that earliest month.
    calendarWidget()->installEventFilter(this);
}

bool TDateEdit::IsEmpty() const
{
    return EmptyAllowed() && date() == minimumDate();
}

QDate TDateEdit::NullableDate() const
{
    return IsEmpty() ? QDate() : date();
}

void TDateEdit::SetNullableDate(const QDate& date)
{
    if (date.isValid())
        setDate(date);
    else
        setDate(EmptyAllowed() ? minimumDate() : Today());
}

void TDateEdit::Settle()
{
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) != QValidator::Acceptable)
        SetNullableDate(QDate());
}

void TDateEdit::focusOutEvent(QFocusEvent* event)
{
    // Before the base class, which would otherwise bring back the previous date.
    Settle();
    QDateEdit::focusOutEvent(event);
}

void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Settle();
    QDateEdit::keyPressEvent(event);
}

void TDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        setDisplayFormat(DisplayFormat::ShortDateFormat(locale()));
    QDateEdit::changeEvent(event);
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == calendarWidget() && event->type() == QEvent::Show && IsEmpty()) {
        const QDate today = Today();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

bool TDateEdit::focusNextPrevChild(bool next)
{
    // An empty field shows its text in place of the date's parts, and the
    // date edit would keep Tab for parts there are none of: it moves on.
    if (IsEmpty())
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
}

void TDateEdit::stepBy(int steps)
{
    // The empty value is the earliest date the field takes; stepping from it
    // would land in 1752.
    if (IsEmpty()) {
        setDate(Today());
        return;
    }
    QDateEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled TDateEdit::stepEnabled() const
{
    if (IsEmpty())
        return StepUpEnabled | StepDownEnabled;
    return QDateEdit::stepEnabled();
}
