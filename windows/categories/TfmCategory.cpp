/*
 * Edits a category's kind, name and back colour in a fixed-size modal dialog. Execute loads the
 * category into the radio buttons, name field, colour check box and 27-colour palette, runs exec,
 * and writes the edits back only when OkClick has accepted a non-empty, unused name. Palette picks
 * and the check box both change m_fill, where clWindow means no back colour. Every change redraws
 * a rounded preview filled with m_fill and outlined with m_outline.
 */
#include "TfmCategory.h"

#include "ColorConvert.h"
#include "TColorPalette.h"
#include "TPrompt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr QSize PreviewSize(33, 21);

// Only trailing white space is removed; for example "  Food  " becomes "  Food".
QString WithoutTrailingBlanks(const QString& text)
{
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1).isSpace())
        --length;
    return text.left(length);
}

} // namespace

TfmCategory::TfmCategory(QWidget* parent)
    : QDialog(parent), m_rbExpense(new QRadioButton(QCoreApplication::translate("TfmCategory", "&Expense"), this)),
      m_rbIncome(new QRadioButton(QCoreApplication::translate("TfmCategory", "&Income"), this)),
      m_edName(new QLineEdit(this)), m_cbColor(new QCheckBox(this)), m_shColor(new QLabel(this)),
      m_cpColor(new TColorPalette(this)), m_fill(Colors::clWindow), m_outline(Colors::clWindowText)
{
    setObjectName(QStringLiteral("fmCategory"));
    setWindowTitle(tr("Category"));

    m_rbExpense->setObjectName(QStringLiteral("rbExpense"));
    m_rbIncome->setObjectName(QStringLiteral("rbIncome"));
    m_rbExpense->setChecked(true);
    m_edName->setObjectName(QStringLiteral("edName"));
    m_cbColor->setObjectName(QStringLiteral("cbColor"));
    m_shColor->setObjectName(QStringLiteral("shColor"));
    m_shColor->setFixedSize(PreviewSize);
    m_cpColor->setObjectName(QStringLiteral("cpColor"));
    m_cpColor->SetColumns(9);
    m_cpColor->SetColors(PaletteColors());

    auto* laName = new QLabel(tr("Name:"), this);
    laName->setBuddy(m_edName);
    auto* laColor = new QLabel(tr("Color:"), this);
    laColor->setBuddy(m_cbColor);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    // Ok closes only once the name has passed its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmCategory::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_cpColor, &TColorPalette::ColorChosen, this, &TfmCategory::PaletteChosen);
    connect(m_cbColor, &QCheckBox::clicked, this, &TfmCategory::ColorBoxClicked);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_rbExpense);
    kinds->addWidget(m_rbIncome);
    kinds->addStretch();
    auto* color = new QHBoxLayout;
    color->addWidget(m_cbColor);
    color->addWidget(m_shColor);
    color->addSpacing(6);
    color->addWidget(m_cpColor, 0, Qt::AlignVCenter);
    color->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(laName, 0, 0);
    grid->addWidget(m_edName, 0, 1);
    grid->addWidget(laColor, 1, 0);
    grid->addLayout(color, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);

    ShowPreview();
    // The size is fixed at the layout's hint, but never smaller than 317 by 183.
    setFixedSize(sizeHint().expandedTo(QSize(317, 183)));
}

QList<TColor> TfmCategory::PaletteColors()
{
    // The mark sits in the high byte, above the blue, green and red bytes. The first colour is
    // 153, 153, 153 and the 27th is 255 in every channel.
    constexpr TColor PaletteMark = 4u << 24;
    const TColor channel[] = {153, 204, 255};
    QList<TColor> colors;
    for (TColor blue : channel) {
        for (TColor green : channel) {
            for (TColor red : channel)
                colors.append(PaletteMark | (blue << 16) | (green << 8) | red);
        }
    }
    return colors;
}

bool TfmCategory::Execute(TCategory& category, const TUniStringList<TCategory>& names)
{
    if (category.typeId == TransactionType::Expense)
        m_rbExpense->setChecked(true);
    else
        m_rbIncome->setChecked(true);
    // Kept trimmed so that OkClick compares it with the trimmed text in the field.
    m_openedName = WithoutTrailingBlanks(category.name);
    // The pointer is used only during exec, while `names` is still alive.
    m_names = &names;
    m_edName->setText(category.name);

    // The box is checked exactly when the back colour is anything but clWindow.
    m_cbColor->setChecked(category.backcolor != Colors::clWindow);
    m_fill = category.backcolor;
    // The text colour is never edited here; Execute writes it back as it came.
    m_outline = category.color;
    m_cpColor->SetSelectedIndex(m_cpColor->IndexOf(category.backcolor));
    ShowPreview();

    m_edName->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    // The trimmed name from OkClick, not the raw text of the field.
    category.name = m_acceptedName;
    category.typeId = m_rbExpense->isChecked() ? TransactionType::Expense : TransactionType::Income;
    category.backcolor = m_fill;
    category.color = m_outline;
    return true;
}

void TfmCategory::PaletteChosen(int index)
{
    m_fill = m_cpColor->Colors().at(index);
    // Picking a colour also checks the box, so that the preview and the box agree.
    m_cbColor->setChecked(true);
    ShowPreview();
}

void TfmCategory::ColorBoxClicked(bool checked)
{
    if (!checked) {
        // Unchecking stores clWindow, which the next Execute reads as "no colour".
        m_fill = Colors::clWindow;
    } else if (m_cpColor->SelectedIndex() < 0) {
        // With no palette selection, the last colour, 255 in every channel, is chosen.
        // PaletteChosen then sets the fill and redraws, so this branch returns early.
        m_cpColor->SetSelectedIndex(static_cast<int>(m_cpColor->Colors().size()) - 1);
        PaletteChosen(m_cpColor->SelectedIndex());
        return;
    } else {
        m_fill = m_cpColor->Colors().at(m_cpColor->SelectedIndex());
    }
    ShowPreview();
}

void TfmCategory::OkClick()
{
    const QString name = WithoutTrailingBlanks(m_edName->text());
    if (name.isEmpty()) {
        // A name of blanks only trims to empty and is refused here.
        TPrompt::Message(this, tr("Category name should not be empty;"));
        return;
    }
    // Only a name the user changed must be new; the list still holds the old one.
    if (name != m_openedName && m_names && m_names->IndexOf(name) >= 0) {
        TPrompt::Message(this,
                         tr("Category \"%1\" already exist. Please use existing category or enter new one.").arg(name));
        m_edName->setFocus();
        return;
    }
    m_acceptedName = name;
    accept();
}

void TfmCategory::ShowPreview()
{
    const qreal ratio = devicePixelRatioF();
    // Drawn at device resolution, so that the preview is sharp on high-density screens.
    QPixmap pixmap(PreviewSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ColorConvert::ToQColor(m_outline, palette()));
    painter.setBrush(ColorConvert::ToQColor(m_fill, palette()));
    // Inset by half a pixel, so that the one-pixel pen falls on pixel centres inside the pixmap.
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(PreviewSize)).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.end();
    m_shColor->setPixmap(pixmap);
}
