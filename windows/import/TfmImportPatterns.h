#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

/// "Learned Categories": every pattern learned from statement lines, in the
/// order it was learned (the first that matches wins), with its category. The
/// selected one can be given another text or category, or deleted.
class TfmImportPatterns : public QDialog
{
    Q_OBJECT

public:
    explicit TfmImportPatterns(QWidget* parent = nullptr);

    /// Fills the list from the learned patterns, selecting `cilid` when it is there.
    void LoadPatterns(int cilid = 0);

    QTreeWidget* lvPatterns = nullptr;
    QLineEdit* edPattern = nullptr;
    QComboBox* cbCategory = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btClose = nullptr;

private:
    int CurrentCilid() const;
    void ShowCurrent();
    void btSaveClick();
    void btDeleteClick();
};
