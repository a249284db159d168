/*
 * Builds a file name field from a line edit and a browse button side by side. Browse copies the
 * stored dialog request, starts it from the edit's trimmed text, or from the start folder when
 * that is empty, puts a chosen name into the edit and reports the outcome through DialogClosed.
 */
#include "TFileNameEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFileNameEdit::TFileNameEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_button->setObjectName(QStringLiteral("browse"));
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(tr("Browse"));
    // Focus given to the whole widget lands in the edit.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &TFileNameEdit::Browse);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
}

QString TFileNameEdit::FileName() const
{
    return m_edit->text();
}

void TFileNameEdit::SetFileName(const QString& fileName)
{
    m_edit->setText(fileName);
}

void TFileNameEdit::SetFilter(const QString& name, const QStringList& patterns)
{
    m_request.filterName = name;
    m_request.patterns = patterns;
}

void TFileNameEdit::Browse()
{
    // A copy, so the start taken from this browse never stays in m_request.
    TPrompt::TFileRequest request = m_request;
    request.start = m_edit->text().trimmed();
    if (request.start.isEmpty())
        request.start = m_startFolder;
    QString fileName;
    const bool chosen = TPrompt::ChooseFileName(window(), request, fileName);
    if (chosen)
        m_edit->setText(fileName);
    // Emitted also when the dialog was cancelled.
    Q_EMIT DialogClosed(chosen);
}
