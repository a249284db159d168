#pragma once

#include "DomainRecords.h"
#include "TUniStringList.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TColorPalette;

/// The category editor: kind, name and back colour of a category.
class TfmCategory : public QDialog
{
    Q_OBJECT

public:
    explicit TfmCategory(QWidget* parent = nullptr);

    /// The 27 colours offered: every mix of the channel values 153, 204 and
    /// 255 (blue changing slowest, red fastest), each marked as a palette
    /// colour (4 in the high byte).
    static QList<TColor> PaletteColors();

    /// Shows the editor for `category`; `names` is the list a new name must
    /// not already be in. On Ok writes the name, kind, back colour and text
    /// colour into `category` and gives true; on Cancel leaves it unchanged.
    bool Execute(TCategory& category, const TUniStringList<TCategory>& names);

private:
    void PaletteChosen(int index);
    void ColorBoxClicked(bool checked);
    void OkClick();
    void ShowPreview();

    QRadioButton* m_rbExpense;
    QRadioButton* m_rbIncome;
    QLineEdit* m_edName;
    QCheckBox* m_cbColor;
    QLabel* m_shColor;
    TColorPalette* m_cpColor;
    QString m_openedName;
    QString m_acceptedName;
    const TUniStringList<TCategory>* m_names = nullptr;
    TColor m_fill;
    TColor m_outline;
};
