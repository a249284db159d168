/*
 * Lets the user manage the registry of budget files that the data module keeps. The table's rows
 * mirror the registry's BudgetFiles list by position, so a row number is also the entry's index
 * there. RefreshList rebuilds the rows after each change and then resyncs the default check box.
 * The Add, Edit and Remove handlers change the registry and save it before the list is drawn
 * again. ShowFileManager runs the dialog and returns the selected entry only when the dialog is
 * accepted, by "Open selected" or by a double click.
 */
#include "TfmBudgetFileManager.h"

#include "ReportError.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Widest width of the alias column, and its starting width.
constexpr int AliasWidth = 150;
constexpr int AliasMinWidth = 100;
// Starting width of the file name column, which then stretches to fill the table.
constexpr int FileNameWidth = 220;

} // namespace

// The buttons are created in the initializer list because CreateListRow and CreateBottomRow
// connect and lay them out.
TfmBudgetFileManager::TfmBudgetFileManager(Tdm& module, QWidget* parent)
    : QDialog(parent), m_module(module), m_lvFiles(new QTableWidget(0, 2, this)),
      m_btAdd(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Add"), this)),
      m_btEdit(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Edit"), this)),
      m_btDelete(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Remove"), this)),
      m_cbMarkDefault(
          new QCheckBox(QCoreApplication::translate("TfmBudgetFileManager", "Mark selected as default"), this))
{
    setObjectName(QStringLiteral("fmBudgetFileManager"));
    setWindowTitle(tr("Budget File Manager"));

    auto* laFiles = new QLabel(tr("Budget files:"), this);
    laFiles->setObjectName(QStringLiteral("laFiles"));
    laFiles->setBuddy(m_lvFiles);
    CreateFileList();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laFiles);
    layout->addLayout(CreateListRow());
    layout->addLayout(CreateBottomRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every selection change brings the default check box in line with the row now selected.
    connect(m_lvFiles, &QTableWidget::itemSelectionChanged, this, &TfmBudgetFileManager::UpdateDefaultBox);
    connect(m_lvFiles, &QTableWidget::cellDoubleClicked, this, &TfmBudgetFileManager::lvFilesDblClick);
}

// Sets up a two-column, read-only table in which exactly one whole row can be selected.
void TfmBudgetFileManager::CreateFileList()
{
    m_lvFiles->setObjectName(QStringLiteral("lvFiles"));
    m_lvFiles->setHorizontalHeaderLabels({tr("Alias"), tr("File Name")});
    m_lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvFiles->setShowGrid(true);
    m_lvFiles->setWordWrap(false);
    m_lvFiles->verticalHeader()->hide();
    QHeaderView* header = m_lvFiles->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->resizeSection(0, AliasWidth);
    header->resizeSection(1, FileNameWidth);
    // The alias column keeps between its narrowest and its widest width.
    connect(header, &QHeaderView::sectionResized, this, [header](int section, int, int size) {
        // Example: dragged to 200, the column is set back to 150. That resize raises the signal
        // again with 150, which is in range, so it stops.
        if (section == 0 && (size < AliasMinWidth || size > AliasWidth))
            header->resizeSection(0, std::clamp(size, AliasMinWidth, AliasWidth));
    });
    // The selection stays visible when the list loses the focus.
    QPalette palette = m_lvFiles->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    m_lvFiles->setPalette(palette);
    // Wide enough for both columns at their starting widths plus the frame on each side.
    m_lvFiles->setMinimumSize(AliasWidth + FileNameWidth + 2 * m_lvFiles->frameWidth(), 180);
}

QLayout* TfmBudgetFileManager::CreateListRow()
{
    m_btAdd->setObjectName(QStringLiteral("btAdd"));
    m_btEdit->setObjectName(QStringLiteral("btEdit"));
    m_btDelete->setObjectName(QStringLiteral("btDelete"));
    // Not auto-default, so Enter keeps going to "Open selected" while one of these has the focus.
    for (QPushButton* button : {m_btAdd, m_btEdit, m_btDelete})
        button->setAutoDefault(false);
    connect(m_btAdd, &QPushButton::clicked, this, Guarded(this, [this] { btAddClick(); }));
    connect(m_btEdit, &QPushButton::clicked, this, Guarded(this, [this] { btEditClick(); }));
    connect(m_btDelete, &QPushButton::clicked, this, Guarded(this, [this] { btDeleteClick(); }));

    auto* side = new QVBoxLayout;
    side->addWidget(m_btAdd);
    side->addWidget(m_btEdit);
    side->addWidget(m_btDelete);
    // The stretch keeps the buttons at the top of the column.
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_lvFiles, 1);
    row->addLayout(side);
    return row;
}

QLayout* TfmBudgetFileManager::CreateBottomRow()
{
    m_cbMarkDefault->setObjectName(QStringLiteral("cbMarkDefault"));
    // clicked comes from the user only, so ticking the box in code changes no default.
    connect(m_cbMarkDefault, &QCheckBox::clicked, this,
            Guarded(this, [this](bool checked) { cbMarkDefaultClick(checked); }));

    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole makes this button raise accepted, which closes the dialog with Accepted.
    QPushButton* open = buttons->addButton(tr("Open selected"), QDialogButtonBox::AcceptRole);
    open->setObjectName(QStringLiteral("btOpenSelected"));
    open->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btClose"));
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(m_cbMarkDefault);
    row->addStretch();
    row->addWidget(buttons);
    return row;
}

// The selected row is read after exec returns, so it is the one chosen in the dialog, not the one
// from `select`.
TBudgetFile* TfmBudgetFileManager::ShowFileManager(Tdm& module, const TBudgetFile* select, QWidget* parent)
{
    TfmBudgetFileManager manager(module, parent);
    manager.RefreshList(select);
    if (manager.exec() != QDialog::Accepted)
        return nullptr;
    return manager.SelectedFile();
}

// The row is checked against the registry's count, so a row past the registry's end gives nullptr
// rather than an out-of-range lookup.
TBudgetFile* TfmBudgetFileManager::SelectedFile() const
{
    const QList<QTableWidgetItem*> selected = m_lvFiles->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = selected.constFirst()->row();
    return row < m_module.FileRegistry().BudgetFiles.Count() ? m_module.FileRegistry().BudgetFiles.Objects(row)
                                                             : nullptr;
}

// Rows are filled in registry order, which is what lets SelectedFile map a row straight to an
// index.
void TfmBudgetFileManager::RefreshList(const TBudgetFile* select)
{
    const TUniStringList<TBudgetFile>& files = m_module.FileRegistry().BudgetFiles;
    m_lvFiles->clearContents();
    m_lvFiles->setRowCount(files.Count());
    // With no entry asked for, or none found, the first row is selected; an empty list selects
    // nothing.
    int selectRow = files.IsEmpty() ? -1 : 0;
    for (int row = 0; row < files.Count(); ++row) {
        const TBudgetFile* file = files.Objects(row);
        m_lvFiles->setItem(row, 0, new QTableWidgetItem(file->Alias));
        m_lvFiles->setItem(row, 1, new QTableWidgetItem(file->FileName));
        m_lvFiles->item(row, 1)->setToolTip(file->FileName);
    }
    // The entry asked for may be a copy of a registry entry (the current file), so rows are matched by file name.
    if (select) {
        // First by identity; only when `select` is not itself in the list is it looked up by file
        // name.
        const int index = files.IndexOfObject(select);
        if (index >= 0) {
            selectRow = index;
        } else if (const TBudgetFile* listed = m_module.FileRegistry().FindFileByName(select->FileName)) {
            selectRow = files.IndexOfObject(listed);
        }
    }
    if (selectRow >= 0)
        m_lvFiles->selectRow(selectRow);
    m_lvFiles->resizeRowsToContents();
    // Called directly as well, because an empty list raises no selection change that would update
    // the box.
    UpdateDefaultBox();
}

void TfmBudgetFileManager::UpdateDefaultBox()
{
    // With no files, the box is disabled and cannot be clicked.
    m_cbMarkDefault->setEnabled(!m_module.FileRegistry().BudgetFiles.IsEmpty());
    m_cbMarkDefault->setChecked(m_module.FileRegistry().IsDefaultFile(SelectedFile()));
}

void TfmBudgetFileManager::btAddClick()
{
    // Owned here until it is added, so it is freed on any early return.
    auto file = std::make_unique<TBudgetFile>();
    // Nothing is added when the edit is cancelled, no file name was given or the named file does
    // not exist.
    if (!m_module.Files().EditBudgetFile(*file, TWelcomeMode::Add) || file->FileName.isEmpty() ||
        !QFileInfo::exists(file->FileName))
        return;
    // The alias is copied before the call because `file` is moved in the same call, and the order
    // in which arguments are evaluated is not fixed.
    const QString alias = file->Alias;
    const TBudgetFile* added = m_module.FileRegistry().BudgetFiles.Add(alias, std::move(file));
    RefreshList(added);
    m_module.FileRegistry().SaveBudgetFiles();
}

void TfmBudgetFileManager::btEditClick()
{
    TBudgetFile* file = SelectedFile();
    if (!file || !m_module.Files().EditBudgetFile(*file, TWelcomeMode::Edit))
        return;
    const int index = m_module.FileRegistry().BudgetFiles.IndexOfObject(file);
    // The list's string for the entry is kept equal to the alias that may just have changed.
    if (index >= 0)
        m_module.FileRegistry().BudgetFiles.SetString(index, file->Alias);
    m_module.FileRegistry().SaveBudgetFiles();
    RefreshList(file);
}

// Removes the entry from the registry only; the message says the file stays where it is.
void TfmBudgetFileManager::btDeleteClick()
{
    TBudgetFile* file = SelectedFile();
    if (!file || !TPrompt::YesNo(this, tr("Remove \"%1\" (%2) from the list of budget files?\n\nThe file itself "
                                          "stays where it is.")
                                           .arg(file->Alias, QDir::toNativeSeparators(file->FileName))))
        return;
    // The box shows whether the selected entry is the default, so a default being removed is
    // cleared first.
    if (m_cbMarkDefault->isChecked())
        m_module.FileRegistry().SetDefaultFile(nullptr);
    m_module.FileRegistry().BudgetFiles.Delete(m_module.FileRegistry().BudgetFiles.IndexOfObject(file));
    m_module.FileRegistry().SaveBudgetFiles();
    // nullptr: the first remaining row is selected.
    RefreshList(nullptr);
}

void TfmBudgetFileManager::cbMarkDefaultClick(bool checked)
{
    const TBudgetFile* file = SelectedFile();
    // Unticking, or ticking with no row selected, leaves the registry with no default file.
    m_module.FileRegistry().SetDefaultFile(checked && file ? file : nullptr);
}

// A double click opens the selected file only when the clicked row maps to a registry entry.
void TfmBudgetFileManager::lvFilesDblClick()
{
    if (SelectedFile())
        accept();
}
