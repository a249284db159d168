#include "TSearchEdit.h"

#include <QStyle>
#include <QStyleOptionFrame>

TSearchEdit::TSearchEdit(QWidget* parent) : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_placeholder && Active())
            Q_EMIT SearchChanged(text);
    });
}

void TSearchEdit::ShowPlaceholderIfEmpty()
{
    if (Active() && text().isEmpty())
        SetPlaceholderLook(true);
}

void TSearchEdit::focusInEvent(QFocusEvent* event)
{
    if (Active() && m_placeholder)
        SetPlaceholderLook(false);
    QLineEdit::focusInEvent(event);
}

void TSearchEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    ShowPlaceholderIfEmpty();
}

void TSearchEdit::SetPlaceholderLook(bool placeholder)
{
    // The flag is set before the text changes, so the placeholder never reaches the search.
    m_placeholder = placeholder;
    QFont f = font();
    f.setItalic(placeholder);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Text, placeholder ? p.color(QPalette::Disabled, QPalette::Text)
                                           : QPalette().color(QPalette::Active, QPalette::Text));
    setPalette(p);
    // The placeholder is no search to clear: its clear button would only fade
    // in and out (and repaint the box a dozen times) whenever it shows.
    setClearButtonEnabled(!placeholder);
    setText(placeholder ? PlaceholderText : QString());
    m_placeholder = placeholder;
}

QSize TSearchEdit::minimumSizeHint() const
{
    QFont italic = font();
    italic.setItalic(true);
    const QFontMetrics metrics(italic);
    const QSize plain = QLineEdit::sizeHint();
    // The clear button is a square as high as the text; a character more keeps the text off the frame.
    const int text = metrics.horizontalAdvance(PlaceholderText) + metrics.height() + metrics.averageCharWidth();
    const QMargins margins = textMargins() + contentsMargins();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize contents(text + margins.left() + margins.right() + 4, metrics.height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this).expandedTo(QSize(0, plain.height()));
}

QSize TSearchEdit::sizeHint() const
{
    return QLineEdit::sizeHint().expandedTo(minimumSizeHint());
}
