#include "TDateEdit.h"

#include "Tdm.h"

#include <QKeyEvent>
#include <QLineEdit>

TDateEdit::TDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(ShortDateFormat(locale()));
    setDate(dm ? dm->Today() : QDate::currentDate());
}

QString TDateEdit::ShortDateFormat(const QLocale& locale)
{
    // Years of a budget span decades, so a two-digit year would be ambiguous.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString wide;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            wide.append(c);
            ++i;
            continue;
        }
        while (i < format.size() && format.at(i) == u'y')
            ++i;
        wide += QStringLiteral("yyyy");
    }
    return wide;
}

void TDateEdit::ReplaceInvalidText()
{
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) != QValidator::Acceptable)
        setDate(dm ? dm->Today() : QDate::currentDate());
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
        setDisplayFormat(ShortDateFormat(locale()));
    QDateEdit::changeEvent(event);
}
