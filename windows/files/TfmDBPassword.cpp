#include "TfmDBPassword.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmDBPassword::TfmDBPassword(QWidget* parent) : QDialog(parent), m_edPassword(new QLineEdit(this))
{
    setObjectName(QStringLiteral("fmDBPassword"));
    setWindowTitle(tr("Database is protected"));

    auto* label = new QLabel(tr("Please enter the password for your database:"), this);
    label->setBuddy(m_edPassword);
    m_edPassword->setObjectName(QStringLiteral("edPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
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

bool TfmDBPassword::Execute(QWidget* parent, QString& password)
{
    TfmDBPassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.Password();
    return true;
}
