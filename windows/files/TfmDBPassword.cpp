/*
 * Asks for a budget file's password in a modal dialog, with the password typed hidden. The
 * TPasswordRequest decides what shows: the file's name when one is given, and a red warning when
 * the password tried last was rejected. Execute runs the dialog and passes out the text typed only
 * when Ok is pressed.
 */
#include "TfmDBPassword.h"

#include "FormLabels.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmDBPassword::TfmDBPassword(QWidget* parent, const TPasswordRequest& request)
    : QDialog(parent), m_edPassword(new QLineEdit(this))
{
    setObjectName(QStringLiteral("fmDBPassword"));
    setWindowTitle(tr("Budget file is protected"));

    auto* label = new QLabel(tr("Please enter the password for your budget file:"), this);
    label->setBuddy(m_edPassword);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    // The characters typed are masked on screen.
    m_edPassword->setEchoMode(QLineEdit::Password);
    // Several files may ask in turn (at start-up, a backup copy): each names itself.
    auto* file = new QLabel(tr("File: %1").arg(QDir::toNativeSeparators(request.FileName)), this);
    file->setObjectName(QStringLiteral("laFile"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With no file name, the line is hidden rather than showing an empty "File:".
    file->setVisible(!request.FileName.isEmpty());
    auto* rejected = new QLabel(tr("The password entered did not open this file. Please try again."), this);
    rejected->setObjectName(QStringLiteral("laRejected"));
    rejected->setWordWrap(true);
    FormLabels::SetTextColor(rejected, Qt::red, true);
    // Shown only when the caller reports that the previous try failed; the dialog itself checks
    // nothing.
    rejected->setVisible(request.Rejected);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Top to bottom: the file, the warning, the prompt, the field, the buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(rejected);
    layout->addWidget(label);
    layout->addWidget(m_edPassword);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_edPassword->setMinimumWidth(280);
}

QString TfmDBPassword::Password() const
{
    return m_edPassword->text();
}

// Cancel, Escape and the close box all leave `password` as it was.
bool TfmDBPassword::Execute(QWidget* parent, const TPasswordRequest& request, QString& password)
{
    TfmDBPassword dialog(parent, request);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.Password();
    return true;
}
