/*
 * Builds the editors' two-column form and keeps their category combo in step. TEditorForm adds its
 * grid to the given layout and fills it row by row. The first row holds a decoration beside the
 * kind buttons; each later field gets a caption in column 0 and the field in column 1.
 * TEditorCategories loads one category list at a time into its combo and picks a starting row. It
 * also adds a new category through the combo's add-new handler, then calls the changed callback.
 */
#include "EditorForm.h"

#include "FormLabels.h"
#include "ReportError.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

TEditorForm::TEditorForm(QWidget& owner, QVBoxLayout& layout, const QColor& pen, const QColor& fill,
                         const QList<QRadioButton*>& kinds)
    : m_owner(owner), m_grid(new QGridLayout)
{
    layout.addLayout(m_grid);
    auto* kindRow = new QHBoxLayout;
    for (QRadioButton* kind : kinds)
        kindRow->addWidget(kind);
    kindRow->addStretch();
    // Row 0 holds the decoration and the kind buttons; m_row is then 1 for the first field.
    m_grid->addWidget(FormLabels::Decoration(pen, fill, &owner), m_row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addLayout(kindRow, m_row++, 1);
    // Only column 1 stretches, so fields take the spare width and captions stay narrow.
    m_grid->setColumnStretch(1, 1);
}

void TEditorForm::AddField(const QString& caption, QWidget* field, Qt::Alignment alignment)
{
    QLabel* label = FormLabels::FieldLabel(caption, field, &m_owner);
    // A field of several lines is named at its first line.
    if (qobject_cast<QPlainTextEdit*>(field))
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_grid->addWidget(label, m_row, 0);
    // m_row is read and then raised, so rows appear in the order the Add calls are made.
    m_grid->addWidget(field, m_row++, 1, alignment);
}

void TEditorForm::AddDate(const QString& caption, TDateEdit* date)
{
    // The field asks dm's period for today through this lambda each time, so it gets the period's
    // day as it stands when asked.
    date->SetTodaySource([] { return dm->Period().Today(); });
    AddField(caption, date, Qt::AlignLeft);
}

void TEditorForm::AddCategory(TCategoryCombo* category)
{
    category->setObjectName(QStringLiteral("cbCategory"));
    AddField(QCoreApplication::translate("TEditorForm", "&Category:"), category);
}

void TEditorForm::AddNotes(QPlainTextEdit* notes)
{
    notes->setObjectName(QStringLiteral("edNotes"));
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setTabChangesFocus(true);
    // Three text lines plus both frames plus 8 pixels: with a line spacing of 16 and a frame of 1,
    // that is 48 + 2 + 8 = 58.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 3 + 2 * notes->frameWidth() + 8);
    AddField(QCoreApplication::translate("TEditorForm", "&Notes:"), notes);
}

void TEditorForm::AddAmount(TCalcEdit* amount)
{
    amount->setObjectName(QStringLiteral("edAmount"));
    AddField(QCoreApplication::translate("TEditorForm", "&Amount:"), amount, Qt::AlignLeft);
}

void TEditorForm::AddRow(QWidget* widget)
{
    // A row without a caption: column 0 stays empty.
    m_grid->addWidget(widget, m_row++, 1);
}

void TEditorCategories::SetUp(QWidget& owner, std::function<void()> changed)
{
    m_changed = std::move(changed);
    m_combo.SetCategories(&dm->Categories());
    m_combo.SetItemHeight(13);
    // The handler holds this and owner by reference, so both must outlive the combo's use of it.
    m_combo.SetAddNewHandler([this, &owner](int list) { return AddNewCategory(owner, list); });
}

void TEditorCategories::ShowList(int list)
{
    m_combo.SetListNumber(list);
    m_listIndexes.at(list) = m_combo.currentIndex();
    m_combo.LoadList(list);
    // With no earlier list (m_previousList 0 or below) the start is row 0; a stored -1 also
    // becomes 0 through max.
    const int index = m_previousList > 0 ? std::max(m_listIndexes.at(m_previousList), 0) : 0;
    m_previousList = list;
    // A row is set only when it exists and loading left nothing selected.
    if (index < m_combo.count() && m_combo.currentIndex() < 0)
        m_combo.setCurrentIndex(index);
}

int TEditorCategories::AddNewCategory(QWidget& owner, int list)
{
    // The combo's own handler asks for the category: this is where the action starts.
    int catid = -1;
    RunReporting(&owner, [this, list, &catid] {
        // Read before the category is added, so the refill gets the index as it was.
        const int remembered = m_combo.RememberedIndex();
        catid = dm->Categories().AddCategory(list);
        // Below 1 means nothing was added: the combo is left alone and that id is returned.
        if (catid < 1)
            return;
        TCategoryCombo::FillCategoryCombo(list, &m_combo, remembered, catid);
        // m_changed is empty when SetUp was given no callback.
        if (m_changed)
            m_changed();
    });
    return catid;
}
