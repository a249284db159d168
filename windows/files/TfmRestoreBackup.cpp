/*
 * Lists the backup copies of the current budget file, with each copy's date, size, transaction
 * figures and check result, and lets the user pick one to restore. The constructor fills one row
 * per copy, in the order of `copies`, so a row number is also an index into m_copies. ReadCopies
 * then inspects each copy with the current file's password, under a cancellable progress, and
 * ShowCopy redraws its row. btCheck retries a copy with another password. Restore and "Other
 * file..." store the chosen file name before accepting, and ChooseBackup passes that name out.
 */
#include "TfmRestoreBackup.h"

#include "BudgetFileType.h"
#include "ReportError.h"
#include "TProgressDialog.h"
#include "TPrompt.h"
#include "TWaitCursor.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column order in the tree; ColumnCount is the number of columns.
enum TColumn { ColDate, ColSize, ColTransactions, ColLast, ColCheck, ColumnCount };

// A check state with no case here gives an empty text.
QString CheckText(const TBackupCopy& copy)
{
    switch (copy.Check) {
    case TBackupCopy::TCheck::NotRead:
        return QCoreApplication::translate("TfmRestoreBackup", "not read");
    case TBackupCopy::TCheck::Passed:
        return QCoreApplication::translate("TfmRestoreBackup", "passed");
    case TBackupCopy::TCheck::Damaged:
        return QCoreApplication::translate("TfmRestoreBackup", "damaged");
    case TBackupCopy::TCheck::NeedsPassword:
        return QCoreApplication::translate("TfmRestoreBackup", "needs its password");
    }
    return {};
}

} // namespace

TfmRestoreBackup::TfmRestoreBackup(Tdm& module, const QList<TBackupCopy>& copies, QWidget* parent)
    : QDialog(parent), lvCopies(new QTreeWidget(this)),
      btRestore(new QPushButton(QCoreApplication::translate("TfmRestoreBackup", "Restore"), this)),
      btCheck(new QPushButton(QCoreApplication::translate("TfmRestoreBackup", "Check..."), this)),
      btOther(new QPushButton(QCoreApplication::translate("TfmRestoreBackup", "Other file..."), this)),
      m_module(module), m_copies(copies)
{
    setObjectName(QStringLiteral("fmRestoreBackup"));
    setWindowTitle(tr("Restore from backup"));

    // With no current file, the alias is left empty.
    auto* label =
        new QLabel(tr("Backup copies of \"%1\":")
                       .arg(module.Connection().CurrentFile() ? module.Connection().CurrentFile()->Alias : QString()),
                   this);
    label->setBuddy(lvCopies);
    lvCopies->setObjectName(QStringLiteral("lvCopies"));
    lvCopies->setRootIsDecorated(false);
    lvCopies->setUniformRowHeights(true);
    lvCopies->setAllColumnsShowFocus(true);
    lvCopies->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCopies->setHeaderLabels({tr("Date"), tr("Size"), tr("Transactions"), tr("Last transaction"), tr("Check")});
    lvCopies->header()->setStretchLastSection(true);
    // Room for the five columns and a few copies at any font size.
    lvCopies->setMinimumSize(lvCopies->fontMetrics().averageCharWidth() * 100, lvCopies->fontMetrics().height() * 12);
    // The rows are made first with only their tooltip and alignment; their texts come from
    // ShowCopy, and again after ReadCopies.
    for (int row = 0; row < m_copies.size(); ++row) {
        auto* item = new QTreeWidgetItem(lvCopies);
        item->setToolTip(ColDate, QDir::toNativeSeparators(m_copies.at(row).FileName));
        for (const int column : {ColSize, ColTransactions})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        ShowCopy(row);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // Restore closes the window only once the copy has been put in place.
    buttons->addButton(btRestore, QDialogButtonBox::AcceptRole);
    btRestore->setObjectName(QStringLiteral("btRestore"));
    btRestore->setDefault(true);
    btCancel = buttons->button(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCheck->setObjectName(QStringLiteral("btCheck"));
    btCheck->setToolTip(tr("Read a copy protected by another password"));
    btOther->setObjectName(QStringLiteral("btOther"));
    // The button box's accepted signal is not connected, so Restore closes the window only through
    // btRestoreClick.
    connect(btRestore, &QPushButton::clicked, this, Guarded(this, [this] { btRestoreClick(); }));
    connect(btCheck, &QPushButton::clicked, this, Guarded(this, [this] { btCheckClick(); }));
    connect(btOther, &QPushButton::clicked, this, Guarded(this, [this] { btOtherClick(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lvCopies, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A double click restores only when the button could be pressed, so a damaged copy is not
    // restored this way either.
    connect(lvCopies, &QTreeWidget::itemDoubleClicked, this, Guarded(this, [this] {
                if (btRestore->isEnabled())
                    btRestoreClick();
            }));

    // Reading copies opens no window of its own: those buttons stay at the left.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btCheck);
    bottom->addWidget(btOther);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lvCopies);
    layout->addLayout(bottom);

    // Runs before the dialog is shown, so the copies are read while the progress window is up.
    ReadCopies();
    FitColumns();
    if (lvCopies->topLevelItemCount() > 0)
        lvCopies->setCurrentItem(lvCopies->topLevelItem(0));
    UpdateButtons();
}

void TfmRestoreBackup::ReadCopies()
{
    const TWaitCursor wait;
    // `progress` may be null; InspectCopy is then given nullptr.
    const std::unique_ptr<TProgress> progress = StartProgress(m_module.Dialogs(), tr("Reading the backup copies"));
    const QString password = m_module.Connection().DatabasePassword();
    for (int row = 0; row < m_copies.size(); ++row) {
        TBackupCopy& copy = m_copies[row];
        if (progress)
            progress->Step(tr("Reading \"%1\"...").arg(QDir::toNativeSeparators(copy.FileName)), true);
        // Each copy is first tried with the password of the budget file now open.
        TBackups::InspectCopy(copy, password, progress.get());
        ShowCopy(row);
        // Stopped: the copies left stay unread.
        if (copy.Check == TBackupCopy::TCheck::NotRead)
            break;
    }
}

// Blank cells mean not known: a negative transaction count, or an invalid last-transaction date.
void TfmRestoreBackup::ShowCopy(int row)
{
    const TBackupCopy& copy = m_copies.at(row);
    QTreeWidgetItem* item = lvCopies->topLevelItem(row);
    const QLocale locale;
    // The date with the time: several copies of one day tell apart.
    item->setText(ColDate, locale.toString(copy.Made, QLocale::ShortFormat));
    item->setText(ColSize, locale.formattedDataSize(copy.Size));
    item->setText(ColTransactions, copy.Transactions >= 0 ? locale.toString(copy.Transactions) : QString());
    item->setText(ColLast, copy.LastTransaction.isValid() ? locale.toString(copy.LastTransaction, QLocale::ShortFormat)
                                                          : QString());
    item->setText(ColCheck, CheckText(copy));
    // The tooltip on the check column gives the problem found in the copy.
    item->setToolTip(ColCheck, copy.Problem);
}

void TfmRestoreBackup::FitColumns()
{
    // Every column as wide as its title and texts; the check's reason stretches.
    int width = 2 * lvCopies->frameWidth() + lvCopies->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ColCheck; ++column) {
        lvCopies->resizeColumnToContents(column);
        width += lvCopies->columnWidth(column);
    }
    lvCopies->resizeColumnToContents(ColCheck);
    width += lvCopies->columnWidth(ColCheck);
    // The minimum width only grows, so columns shrinking after a check never narrow the window.
    lvCopies->setMinimumWidth(std::max(lvCopies->minimumWidth(), width));
}

void TfmRestoreBackup::UpdateButtons()
{
    // -1 when there is no current item; an item can be current without being selected, hence the
    // second test.
    const int row = lvCopies->currentItem() ? lvCopies->indexOfTopLevelItem(lvCopies->currentItem()) : -1;
    const bool selected = row >= 0 && lvCopies->currentItem()->isSelected();
    // A damaged copy is never put in the place of the budget.
    btRestore->setEnabled(selected && m_copies.at(row).Check != TBackupCopy::TCheck::Damaged);
    // Check is offered only for a copy whose password differs from the current one.
    btCheck->setEnabled(selected && m_copies.at(row).Check == TBackupCopy::TCheck::NeedsPassword);
}

void TfmRestoreBackup::btRestoreClick()
{
    const int row = lvCopies->indexOfTopLevelItem(lvCopies->currentItem());
    if (row < 0)
        return;
    m_chosen = m_copies.at(row).FileName;
    accept();
}

void TfmRestoreBackup::btCheckClick()
{
    const int row = lvCopies->indexOfTopLevelItem(lvCopies->currentItem());
    if (row < 0)
        return;
    QString password;
    // Asks for the password while naming this copy's file; cancelling leaves the copy as it was.
    if (!m_module.Connection().AskDatabasePassword({m_copies.at(row).FileName}, password))
        return;
    {
        // In its own scope so the wait cursor and the progress end before the rows are redrawn and
        // any error is shown.
        const TWaitCursor wait;
        const std::unique_ptr<TProgress> progress = StartProgress(m_module.Dialogs(), tr("Reading the backup copies"));
        TBackups::InspectCopy(m_copies[row], password, progress.get());
    }
    ShowCopy(row);
    // A successful read fills in more texts, which may need wider columns.
    FitColumns();
    UpdateButtons();
    // Still needing a password after the read means the one entered was wrong.
    if (m_copies.at(row).Check == TBackupCopy::TCheck::NeedsPassword)
        TPrompt::Error(
            this,
            tr("The password for \"%1\" is not correct.").arg(QDir::toNativeSeparators(m_copies.at(row).FileName)));
}

void TfmRestoreBackup::btOtherClick()
{
    QString fileName;
    if (!ChooseOtherFile(m_module, this, fileName))
        return;
    // A file picked here is not listed or checked by this dialog.
    m_chosen = fileName;
    accept();
}

bool TfmRestoreBackup::ChooseOtherFile(Tdm& module, QWidget* parent, QString& fileName)
{
    // The open dialog starts in the backup folder.
    return TPrompt::ChooseFileName(
        parent, BudgetFileType::Request(TPrompt::TFileDialogKind::Open, module.Backups().BackupFolder()), fileName);
}

// On Cancel, `fileName` is left as it was.
bool TfmRestoreBackup::ChooseBackup(Tdm& module, const QList<TBackupCopy>& copies, QWidget* parent, QString& fileName)
{
    TfmRestoreBackup dialog(module, copies, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fileName = dialog.ChosenFile();
    return true;
}
