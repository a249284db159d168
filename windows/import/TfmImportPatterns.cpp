/*
 * Shows the learned import patterns in a list and edits one at a time through the form below it.
 * LoadPatterns rebuilds the list from LearnedPatterns() with signals blocked, keeping each item's
 * cilid in its user data, then calls ShowCurrent. ShowCurrent copies the current item into the
 * edit and combo and enables the form only when an item is current. Save checks the category and
 * ChangeRefusal before ChangePattern, then reloads with the same cilid selected. Delete removes
 * the selected rows and selects the row that took the first one's place.
 */
#include "TfmImportPatterns.h"

#include "ReportError.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// Column indexes of lvPatterns; the pattern column also carries the item's cilid as user data.
enum TColumn { PatternColumn, CategoryColumn };

} // namespace

TfmImportPatterns::TfmImportPatterns(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmImportPatterns"));
    setWindowTitle(tr("Learned Categories"));

    auto* note = new QLabel(tr("A statement line whose notes contain a pattern gets its category; "
                               "the first pattern in the list that matches wins."),
                            this);
    note->setWordWrap(true);
    lvPatterns = new QTreeWidget(this);
    lvPatterns->setObjectName(QStringLiteral("lvPatterns"));
    lvPatterns->setRootIsDecorated(false);
    lvPatterns->setUniformRowHeights(true);
    lvPatterns->setAllColumnsShowFocus(true);
    lvPatterns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No editing in place: every change goes through the form and Save, where it is checked.
    lvPatterns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPatterns->setHeaderLabels({tr("Notes containing"), tr("Category")});
    // Headers do not sort, so the order on screen stays the match order.
    lvPatterns->header()->setSectionsClickable(false);
    lvPatterns->setColumnWidth(PatternColumn, 300);
    connect(lvPatterns, &QTreeWidget::currentItemChanged, this, Guarded(this, [this] { ShowCurrent(); }));

    edPattern = new QLineEdit(this);
    edPattern->setObjectName(QStringLiteral("edPattern"));
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    // Each category's catid is its combo item's data, which ShowCurrent finds and Save reads back.
    const std::vector<const TCategory*> categories = dm->Categories().CategoriesByName();
    for (const TCategory* category : categories)
        cbCategory->addItem(category->name, category->catid);

    auto* form = new QFormLayout;
    form->addRow(tr("&Notes containing:"), edPattern);
    form->addRow(tr("&Category:"), cbCategory);

    btSave = new QPushButton(tr("&Save"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    connect(btSave, &QPushButton::clicked, this, Guarded(this, [this] { btSaveClick(); }));
    btDelete = new QPushButton(tr("&Delete"), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    btDelete->setAutoDefault(false);
    connect(btDelete, &QPushButton::clicked, this, Guarded(this, [this] { btDeleteClick(); }));
    // Save and Delete work on the pattern in the form; they sit beside it, at the left.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btClose = box->button(QDialogButtonBox::Close);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAutoDefault(false);
    // Every change is stored when it is made: closing keeps them all.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSave);
    buttons->addWidget(btDelete);
    buttons->addStretch();
    buttons->addWidget(box);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(lvPatterns, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 400);
    LoadPatterns();
}

void TfmImportPatterns::LoadPatterns(int cilid)
{
    // Blocked so clearing and refilling does not run ShowCurrent for each item; it runs once at
    // the end.
    const QSignalBlocker blocker(lvPatterns);
    lvPatterns->clear();
    const TCategoryImportPatterns& patterns = dm->LearnedPatterns().Patterns();
    QTreeWidgetItem* selected = nullptr;
    for (int i = 0; i < patterns.Count(); ++i) {
        const TCategoryImportPattern& pattern = *patterns.Items(i);
        auto* item = new QTreeWidgetItem(lvPatterns);
        item->setText(PatternColumn, pattern.pattern);
        const QString category = dm->Categories().CategoryName(0, pattern.catid);
        // An empty name for the catid shows as a deleted category; the pattern keeps its catid.
        item->setText(CategoryColumn, category.isEmpty() ? tr("(deleted category)") : category);
        item->setData(PatternColumn, Qt::UserRole, pattern.cilid);
        // The first row is taken on the first pass and replaced by the row with the asked cilid,
        // e.g. cilid 7 at row 3 ends on row 3; an absent cilid leaves row 0.
        if (pattern.cilid == cilid || !selected)
            selected = item;
    }
    lvPatterns->setCurrentItem(selected);
    // Long patterns show whole; the category beside them takes the rest.
    const int before = lvPatterns->columnWidth(PatternColumn);
    lvPatterns->resizeColumnToContents(PatternColumn);
    // E.g. a 300-pixel column stays 300 when the patterns need 180, and grows to 420 when one
    // needs it.
    if (lvPatterns->columnWidth(PatternColumn) < before)
        lvPatterns->setColumnWidth(PatternColumn, before);
    ShowCurrent();
}

int TfmImportPatterns::CurrentCilid() const
{
    const QTreeWidgetItem* item = lvPatterns->currentItem();
    // 0 stands for no current item; Save treats any cilid up to 0 as nothing to save.
    return item ? item->data(PatternColumn, Qt::UserRole).toInt() : 0;
}

void TfmImportPatterns::ShowCurrent()
{
    const QTreeWidgetItem* item = lvPatterns->currentItem();
    edPattern->setText(item ? item->text(PatternColumn) : QString());
    const TCategoryImportPattern* pattern =
        item ? dm->LearnedPatterns().FindPattern(item->text(PatternColumn)) : nullptr;
    cbCategory->setCurrentIndex(pattern ? cbCategory->findData(pattern->catid) : -1);
    for (QWidget* editor : {static_cast<QWidget*>(edPattern), static_cast<QWidget*>(cbCategory),
                            static_cast<QWidget*>(btSave), static_cast<QWidget*>(btDelete)})
        editor->setEnabled(item != nullptr);
}

void TfmImportPatterns::btSaveClick()
{
    const int cilid = CurrentCilid();
    if (cilid <= 0)
        return;
    // With no current item the data is invalid and toInt gives 0, so this message also covers an
    // empty combo.
    const int catid = cbCategory->currentData().toInt();
    if (catid <= 0) {
        TPrompt::Message(this, tr("Choose the category the lines get."));
        return;
    }
    // An empty answer means the new text may be taken; otherwise it is the reason, in words for
    // the user.
    const QString refusal = dm->LearnedPatterns().ChangeRefusal(cilid, edPattern->text());
    if (!refusal.isEmpty()) {
        TPrompt::Message(this, refusal);
        edPattern->setFocus();
        return;
    }
    dm->LearnedPatterns().ChangePattern(cilid, edPattern->text(), catid);
    // Reloaded with the same cilid so the edited row stays current wherever it now lands.
    LoadPatterns(cilid);
}

void TfmImportPatterns::btDeleteClick()
{
    QList<QTreeWidgetItem*> items = lvPatterns->selectedItems();
    // With nothing selected, the current row is deleted instead.
    if (items.isEmpty() && lvPatterns->currentItem())
        items.append(lvPatterns->currentItem());
    if (items.isEmpty())
        return;
    const QString question = items.size() == 1 ? tr("Delete the pattern \"%1\"?").arg(items.constFirst()->text(0))
                                               : tr("Delete %L1 patterns?").arg(items.size());
    if (!TPrompt::YesNo(this, question))
        return;
    QList<int> cilids;
    // Starts past the last row so the minimum over the deleted items is the first of them.
    int row = lvPatterns->topLevelItemCount();
    for (QTreeWidgetItem* item : std::as_const(items)) {
        cilids.append(item->data(PatternColumn, Qt::UserRole).toInt());
        row = std::min(row, lvPatterns->indexOfTopLevelItem(item));
    }
    dm->LearnedPatterns().DeletePatterns(cilids);
    LoadPatterns();
    // The row after the first deleted one, or the last.
    if (lvPatterns->topLevelItemCount() > 0)
        lvPatterns->setCurrentItem(lvPatterns->topLevelItem(std::min(row, lvPatterns->topLevelItemCount() - 1)));
}
