#include "TfmSetDBPassword.h"

#include "FormLabels.h"
#include "TPrompt.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmSetDBPassword::TfmSetDBPassword(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)),
      Button1(new QPushButton(QCoreApplication::translate("TfmSetDBPassword", "Set"), this)),
      Button2(new QPushButton(QCoreApplication::translate("TfmSetDBPassword", "Cancel"), this))
{
    setObjectName(QStringLiteral("fmSetDBPassword"));
    setWindowTitle(tr("Set Password"));

    auto* label1 =
        new QLabel(tr("Please enter new password for your budget file (or leave empty to remove existing):"), this);
    label1->setWordWrap(true);
    label1->setBuddy(Edit1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    auto* label2 = new QLabel(tr("Please confirm new password:"), this);
    label2->setBuddy(Edit2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    auto* label3 = new QLabel(tr("Warning: Please have this password saved in a safe place!"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setWordWrap(true);
    FormLabels::SetTextColor(label3, Qt::red, true);

    // Enter sets the password as "Set" does: the two entries are compared first.
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Button1, QDialogButtonBox::AcceptRole);
    buttons->addButton(Button2, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Button1Click(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(Edit1);
    layout->addWidget(label2);
    layout->addWidget(Edit2);
    layout->addWidget(label3);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(300);
}

void TfmSetDBPassword::Button1Click()
{
    // Compared exactly: letter case counts.
    if (Edit1->text() != Edit2->text()) {
        TPrompt::Message(this, tr("Passwords in both text boxes should match."));
        return;
    }
    m_password = Edit1->text();
    accept();
}

void TfmSetDBPassword::done(int result)
{
    // Setting the text also clears an edit's undo history.
    Edit1->setText(QString());
    Edit2->setText(QString());
    QDialog::done(result);
}

bool TfmSetDBPassword::AskNewPassword(QWidget* parent, QString& password)
{
    TfmSetDBPassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.m_password;
    dialog.m_password.clear();
    return true;
}
