#pragma once

#include <QDialog>

class QLineEdit;

/// The prompt for the password of a protected budget file.
class TfmDBPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfmDBPassword(QWidget* parent = nullptr);

    QString Password() const;

    /// Shows the prompt modally; true with the entered text on Ok, false on
    /// Cancel, leaving `password` unchanged.
    static bool Execute(QWidget* parent, QString& password);

private:
    QLineEdit* m_edPassword;
};
