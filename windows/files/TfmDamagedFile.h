#pragma once

#include "TDamagedFileDialog.h"

#include <QDialog>

class QLabel;
class QPushButton;

/// Tells that a budget file is damaged and was not opened, and offers the
/// newest sound backup copy in its place, the damaged file being kept.
class TfmDamagedFile : public QDialog
{
    Q_OBJECT

public:
    explicit TfmDamagedFile(const TDamagedFileOffer& offer, QWidget* parent = nullptr);

    /// Shows the offer modally; true when the user chose to restore the copy.
    static bool Execute(const TDamagedFileOffer& offer, QWidget* parent);

    QLabel* laProblem;
    QLabel* laCopy;
    QPushButton* btRestore;
    QPushButton* btCancel;
};
