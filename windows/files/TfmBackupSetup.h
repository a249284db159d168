#pragma once

#include "TBackups.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;
class TFileNameEdit;

/// "Backup Settings": the folder of the backup copies, the suffix of their
/// names and the number of older copies kept.
class TfmBackupSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TfmBackupSetup(QWidget* parent = nullptr);

    /// Shows the dialog modally on `settings`; true with the settings read
    /// back on "Save", false with them unchanged on Cancel.
    static bool EditBackupSettings(QWidget* parent, TBackupSettings& settings);

    TFileNameEdit* edLocation;
    QLineEdit* edSuffix;
    QSpinBox* edNumber;

private:
    QString m_historiesText; // the number as it was when "Save" was pressed
};
