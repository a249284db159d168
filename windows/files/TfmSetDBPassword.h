#pragma once

#include <QDialog>

class QLineEdit;
class QVBoxLayout;

/// "Set Password": asks for a new password of the open budget file twice
/// (empty: remove the password). The two must match before it closes with
/// OK. Both edits are emptied whenever it closes, so that the password is
/// not left in a widget.
class TfmSetDBPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfmSetDBPassword(QWidget* parent = nullptr);

    /// Shows the dialog modally; true with the entered password in `password`
    /// on "Set", false on Cancel, leaving `password` unchanged.
    static bool AskNewPassword(QWidget* parent, QString& password);

    void done(int result) override;

private:
    void CreateFields(QVBoxLayout& layout);
    void CreateButtons(QVBoxLayout& layout);
    void SetClick();

    QLineEdit* m_edPassword;
    QLineEdit* m_edConfirmation;
    QString m_password; // the password confirmed with "Set", until it is handed over
};
