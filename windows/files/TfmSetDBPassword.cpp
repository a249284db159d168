/*
 * Builds the "Set Password" dialog and hands the confirmed password to its caller. The constructor
 * lays out the two hidden-text edits and the warning, then the button box. "Set" (Enter included)
 * runs SetClick, which compares the edits and stores the text in m_password before accepting. done
 * empties both edits on every close, and AskNewPassword copies m_password out after exec and
 * clears the member.
 */
#include "TfmSetDBPassword.h"

#include "FormLabels.h"
#include "TPrompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmSetDBPassword::TfmSetDBPassword(QWidget* parent)
    : QDialog(parent), m_edPassword(new QLineEdit(this)), m_edConfirmation(new QLineEdit(this))
{
    setObjectName(QStringLiteral("fmSetDBPassword"));
    setWindowTitle(tr("Set Password"));

    auto* layout = new QVBoxLayout(this);
    CreateFields(*layout);
    CreateButtons(*layout);
    // SetFixedSize keeps the dialog at its layout's size hint, so the wrapping labels fix its
    // height and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmSetDBPassword::CreateFields(QVBoxLayout& layout)
{
    auto* laPassword =
        new QLabel(tr("Please enter new password for your budget file (or leave empty to remove existing):"), this);
    laPassword->setWordWrap(true);
    laPassword->setBuddy(m_edPassword);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    // Room for a long password at any font size.
    m_edPassword->setMinimumWidth(m_edPassword->fontMetrics().averageCharWidth() * 48);
    auto* laConfirmation = new QLabel(tr("Please confirm new password:"), this);
    laConfirmation->setBuddy(m_edConfirmation);
    m_edConfirmation->setObjectName(QStringLiteral("edConfirmation"));
    m_edConfirmation->setEchoMode(QLineEdit::Password);
    auto* laWarning = new QLabel(tr("Warning: Please have this password saved in a safe place!"), this);
    laWarning->setObjectName(QStringLiteral("laWarning"));
    laWarning->setWordWrap(true);
    FormLabels::SetTextColor(laWarning, Qt::red, true);

    layout.addWidget(laPassword);
    layout.addWidget(m_edPassword);
    layout.addWidget(laConfirmation);
    layout.addWidget(m_edConfirmation);
    layout.addWidget(laWarning);
}

void TfmSetDBPassword::CreateButtons(QVBoxLayout& layout)
{
    auto* buttons = new QDialogButtonBox(this);
    // Enter sets the password as "Set" does: the two entries are compared first.
    QPushButton* set = buttons->addButton(tr("Set"), QDialogButtonBox::AcceptRole);
    set->setObjectName(QStringLiteral("btSet"));
    set->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { SetClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout.addWidget(buttons);
}

void TfmSetDBPassword::SetClick()
{
    // Compared exactly: letter case counts.
    if (m_edPassword->text() != m_edConfirmation->text()) {
        TPrompt::Message(this, tr("Passwords in both text boxes should match."));
        return;
    }
    // Taken only after the match, so two empty edits give an empty password, which the label
    // offers as removing the existing one.
    m_password = m_edPassword->text();
    accept();
}

// Runs for accept and reject alike, so Cancel and the close box also empty both edits.
void TfmSetDBPassword::done(int result)
{
    // Setting the text also clears an edit's undo history.
    m_edPassword->setText(QString());
    m_edConfirmation->setText(QString());
    QDialog::done(result);
}

bool TfmSetDBPassword::AskNewPassword(QWidget* parent, QString& password)
{
    TfmSetDBPassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Copied out before the dialog is destroyed at the end of this scope; clearing the member
    // drops the dialog's own copy.
    password = dialog.m_password;
    dialog.m_password.clear();
    return true;
}
