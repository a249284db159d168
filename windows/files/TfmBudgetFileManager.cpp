#include "TfmBudgetFileManager.h"

#include "ReportError.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QCheckBox>
#include <QCoreApplication>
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

constexpr int AliasWidth = 150;
constexpr int AliasMinWidth = 100;
constexpr int FileNameWidth = 220;

} // namespace

TfmBudgetFileManager::TfmBudgetFileManager(Tdm& module, QWidget* parent)
    : QDialog(parent), m_module(module), m_listView(new QTableWidget(0, 2, this)),
      m_btAdd(new QPushButton(QStringLiteral("Add"), this)),
      m_btEdit(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Edit"), this)),
      m_btDelete(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Remove"), this)),
      m_cbMarkDefault(
          new QCheckBox(QCoreApplication::translate("TfmBudgetFileManager", "Mark selected as default"), this)),
      m_btOpenSelected(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Open selected"), this)),
      m_btClose(new QPushButton(QCoreApplication::translate("TfmBudgetFileManager", "Close"), this))
{
    setObjectName(QStringLiteral("fmBudgetFileManager"));
    setWindowTitle(tr("Budget File Manager"));

    auto* label1 = new QLabel(tr("Budget files:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setBuddy(m_listView);

    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setHorizontalHeaderLabels({tr("Alias"), tr("File Name")});
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setShowGrid(true);
    m_listView->setWordWrap(false);
    m_listView->verticalHeader()->hide();
    QHeaderView* header = m_listView->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->resizeSection(0, AliasWidth);
    header->resizeSection(1, FileNameWidth);
    // The alias column keeps between its narrowest and its widest width.
    connect(header, &QHeaderView::sectionResized, this, [header](int section, int, int size) {
        if (section == 0 && (size < AliasMinWidth || size > AliasWidth))
            header->resizeSection(0, std::clamp(size, AliasMinWidth, AliasWidth));
    });
    // The selection stays visible when the list loses the focus.
    QPalette palette = m_listView->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    m_listView->setPalette(palette);
    m_listView->setMinimumSize(AliasWidth + FileNameWidth + 2 * m_listView->frameWidth(), 180);

    m_btAdd->setObjectName(QStringLiteral("btAdd"));
    m_btEdit->setObjectName(QStringLiteral("btEdit"));
    m_btDelete->setObjectName(QStringLiteral("btDelete"));
    m_cbMarkDefault->setObjectName(QStringLiteral("cbMarkDefault"));
    m_btOpenSelected->setObjectName(QStringLiteral("btOpenSelected"));
    m_btOpenSelected->setDefault(true);
    m_btClose->setObjectName(QStringLiteral("btClose"));
    for (QPushButton* button : {m_btAdd, m_btEdit, m_btDelete, m_btClose})
        button->setAutoDefault(false);

    connect(m_btAdd, &QPushButton::clicked, this, Guarded(this, [this] { btAddClick(); }));
    connect(m_btEdit, &QPushButton::clicked, this, Guarded(this, [this] { btEditClick(); }));
    connect(m_btDelete, &QPushButton::clicked, this, Guarded(this, [this] { btDeleteClick(); }));
    // clicked comes from the user only, so ticking the box in code changes no default.
    connect(m_cbMarkDefault, &QCheckBox::clicked, this,
            Guarded(this, [this](bool checked) { cbMarkDefaultClick(checked); }));
    connect(m_btOpenSelected, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_listView, &QTableWidget::itemSelectionChanged, this, &TfmBudgetFileManager::UpdateDefaultBox);
    connect(m_listView, &QTableWidget::cellDoubleClicked, this, &TfmBudgetFileManager::ListView1DblClick);

    auto* side = new QVBoxLayout;
    side->addWidget(m_btAdd);
    side->addWidget(m_btEdit);
    side->addWidget(m_btDelete);
    side->addStretch();

    auto* list = new QHBoxLayout;
    list->addWidget(m_listView, 1);
    list->addLayout(side);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_cbMarkDefault);
    bottom->addStretch();
    bottom->addWidget(m_btOpenSelected);
    bottom->addWidget(m_btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addLayout(list);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TBudgetFile* TfmBudgetFileManager::ShowFileManager(Tdm& module, const TBudgetFile* select, QWidget* parent)
{
    TfmBudgetFileManager manager(module, parent);
    manager.RefreshList(select);
    if (manager.exec() != QDialog::Accepted)
        return nullptr;
    return manager.SelectedFile();
}

TBudgetFile* TfmBudgetFileManager::SelectedFile() const
{
    const QList<QTableWidgetItem*> selected = m_listView->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = selected.constFirst()->row();
    return row < m_module.FileRegistry().BudgetFiles.Count() ? m_module.FileRegistry().BudgetFiles.Objects(row)
                                                             : nullptr;
}

void TfmBudgetFileManager::RefreshList(const TBudgetFile* select)
{
    const TUniStringList<TBudgetFile>& files = m_module.FileRegistry().BudgetFiles;
    m_listView->clearContents();
    m_listView->setRowCount(files.Count());
    int selectRow = files.IsEmpty() ? -1 : 0;
    for (int row = 0; row < files.Count(); ++row) {
        const TBudgetFile* file = files.Objects(row);
        m_listView->setItem(row, 0, new QTableWidgetItem(file->Alias));
        m_listView->setItem(row, 1, new QTableWidgetItem(file->FileName));
        m_listView->item(row, 1)->setToolTip(file->FileName);
    }
    // The entry asked for may be a copy of a registry entry (the current file), so rows are matched by file name.
    if (select) {
        const int index = files.IndexOfObject(select);
        if (index >= 0) {
            selectRow = index;
        } else if (const TBudgetFile* listed = m_module.FileRegistry().FindFileByName(select->FileName)) {
            selectRow = files.IndexOfObject(listed);
        }
    }
    if (selectRow >= 0)
        m_listView->selectRow(selectRow);
    m_listView->resizeRowsToContents();
    UpdateDefaultBox();
}

void TfmBudgetFileManager::UpdateDefaultBox()
{
    m_cbMarkDefault->setEnabled(!m_module.FileRegistry().BudgetFiles.IsEmpty());
    m_cbMarkDefault->setChecked(m_module.FileRegistry().IsDefaultFile(SelectedFile()));
}

void TfmBudgetFileManager::btAddClick()
{
    auto file = std::make_unique<TBudgetFile>();
    if (!m_module.Files().EditBudgetFile(*file, TWelcomeMode::Add) || file->FileName.isEmpty() ||
        !QFileInfo::exists(file->FileName))
        return;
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
    if (index >= 0)
        m_module.FileRegistry().BudgetFiles.SetString(index, file->Alias);
    m_module.FileRegistry().SaveBudgetFiles();
    RefreshList(file);
}

void TfmBudgetFileManager::btDeleteClick()
{
    TBudgetFile* file = SelectedFile();
    if (!file || !TPrompt::YesNo(this, tr("Remove \"%1\" (%2) from the list of budget files?\n\nThe file itself "
                                          "stays where it is.")
                                           .arg(file->Alias, QDir::toNativeSeparators(file->FileName))))
        return;
    if (m_cbMarkDefault->isChecked())
        m_module.FileRegistry().SetDefaultFile(nullptr);
    m_module.FileRegistry().BudgetFiles.Delete(m_module.FileRegistry().BudgetFiles.IndexOfObject(file));
    m_module.FileRegistry().SaveBudgetFiles();
    RefreshList(nullptr);
}

void TfmBudgetFileManager::cbMarkDefaultClick(bool checked)
{
    const TBudgetFile* file = SelectedFile();
    m_module.FileRegistry().SetDefaultFile(checked && file ? file : nullptr);
}

void TfmBudgetFileManager::ListView1DblClick()
{
    if (SelectedFile())
        accept();
}
