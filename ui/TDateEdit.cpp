#include "TDateEdit.h"

#include "DisplayFormat.h"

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
    setDate(Today());
}

void TDateEdit::ReplaceInvalidText()
{
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) != QValidator::Acceptable)
        setDate(Today());
}

void TDateEdit::focusOutEvent(QFocusEvent* event)
{
    // Before the base class, which would otherwise bring back the previous date.
    ReplaceInvalidText();
    QDateEdit::focusOutEvent(event);
}

void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ReplaceInvalidText();
    QDateEdit::keyPressEvent(event);
}

void TDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        setDisplayFormat(DisplayFormat::ShortDateFormat(locale()));
    QDateEdit::changeEvent(event);
}
