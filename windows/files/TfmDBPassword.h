#pragma once

#include "TDialogs.h"

#include <QDialog>

class QLineEdit;

/// The prompt for the password of a protected budget file. It names the file,
/// and says so when the password tried last did not open it.
class TfmDBPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfmDBPassword(QWidget* parent = nullptr, const TPasswordRequest& request = {});

    QString Password() const;

    /// Shows the prompt modally; true with the entered text on Ok, false on
    /// Cancel, leaving `password` unchanged.
    static bool Execute(QWidget* parent, const TPasswordRequest& request, QString& password);

private:
    QLineEdit* m_edPassword;
};
