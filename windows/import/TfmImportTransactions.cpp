/*
 * Shows the lines of a bank statement file in a checkable list, lets the user give them
 * categories, and writes the checked ones through a writer function set from outside. LoadFile
 * reads the file into transactions and has the import store review them against the budget. Each
 * line becomes a TImportItem row that owns the line and its review; the rows are then sorted, and
 * lines without a category get one from learned patterns. Proceed passes the checked lines to the
 * writer, marks the written rows as imported, and closes the window only when every checked line
 * was written. m_loading blocks a second load, and closing the window, while a load is running.
 */
#include "TfmImportTransactions.h"

#include "CategoryLabels.h"
#include "Contrast.h"
#include "DisplayFormat.h"
#include "FormLabels.h"
#include "FormPlacement.h"
#include "ReportError.h"
#include "Settings.h"
#include "Swatch.h"
#include "TFileNameEdit.h"
#include "TOfxReader.h"
#include "TPrompt.h"
#include "TReadableItemDelegate.h"
#include "TWaitCursor.h"
#include "Tdm.h"
#include "TfmImportPatterns.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Column indices in header order. AccountColumn also holds each row's check box, and the rows are
// sorted by it.
enum TColumn { AccountColumn, DateColumn, CategoryColumn, InColumn, OutColumn, NotesColumn };

const QString Section = QStringLiteral("fmImportTransactions");
const QColor PaleGreen(0xCC, 0xFF, 0xCC);
/// Lines read between two repaints of the progress while a long file loads.
constexpr int ProgressEvery = 250;

/// A row of the list: it owns the line it shows and what the review found.
class TImportItem final : public QTreeWidgetItem
{
public:
    // A row type of its own, so that AsImportItem can tell these rows from any other
    // QTreeWidgetItem before casting.
    static constexpr int Type = QTreeWidgetItem::UserType + 2;

    TImportItem(std::unique_ptr<TTransaction> shown, const TLineReview& found, int order)
        : QTreeWidgetItem(Type), line(std::move(shown)), review(found), sequence(order)
    {
    }

    // By account, then by date, then in file order.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Account names are compared first. The date and file-order steps only apply when the
        // other row is also a TImportItem; against any other item, a tie in the account text
        // counts as not less.
        const int byText = QString::localeAwareCompare(text(AccountColumn), other.text(AccountColumn));
        if (byText != 0 || other.type() != Type)
            return byText < 0;
        const auto& theirs = static_cast<const TImportItem&>(other);
        // Same account, different dates: the earlier date comes first. With equal accounts and
        // dates, sequence keeps the statement's order, so rows 7 and 9 of one day stay in that
        // order after every sortItems call.
        if (line->date != theirs.line->date)
            return line->date < theirs.line->date;
        return sequence < theirs.sequence;
    }

    // The row owns the transaction, so deleting the row (for example in ClearLines) frees it. The
    // other methods read and change it only through this pointer.
    std::unique_ptr<TTransaction> line;
    // The store's verdict, tip and default check state for the line. It is replaced when the user
    // supplies an unread amount, and set to AlreadyImported once the line is written.
    TLineReview review;
    // The row count when the line was added. Because the list is cleared first, this equals the
    // line's position in the file (0, 1, 2, ...).
    int sequence = 0;
};

TImportItem* AsImportItem(QTreeWidgetItem* item)
{
    // Returns nullptr for a null item or a row of another type, so callers can skip such rows
    // without crashing.
    return item && item->type() == TImportItem::Type ? static_cast<TImportItem*>(item) : nullptr;
}

const TImportItem* AsImportItem(const QTreeWidgetItem* item)
{
    return item && item->type() == TImportItem::Type ? static_cast<const TImportItem*>(item) : nullptr;
}

/// Whether the user alone decides to write a line: the budget may hold it already.
bool IsDoubtful(const TImportItem& item)
{
    // Such rows are left out when Select All is used and when a category is given, so only an
    // explicit click on the box checks them.
    return item.line->importstate != ImportState::New || item.review.verdict == TLineReview::PossibleDuplicate ||
           item.review.verdict == TLineReview::UnreadAmount;
}

/// The 16 x 16 glyph of a category in the menu: its swatch on a transparent ground.
QIcon CategoryGlyph(const TCategory& category)
{
    // The same square is used for both the icon size and the painted rect, so the swatch fills the
    // whole glyph.
    return Swatch::SharpIcon(16, [&category](QPainter& painter) {
        Swatch::Paint(painter, QRect(0, 0, 16, 16), category.color, category.backcolor);
    });
}

} // namespace

QWidget* TfmImportTransactions::CreateFilePanel()
{
    edFileName = new TFileNameEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    edFileName->SetDialogKind(TPrompt::TFileDialogKind::Open);
    edFileName->SetMustExist(true);
    // Both upper- and lower-case patterns are listed so the filter matches either spelling of the
    // extensions.
    edFileName->SetFilter(tr("Quicken, MSMoney (QFX,OFX,QBO)"),
                          {QStringLiteral("*.QFX"), QStringLiteral("*.QBO"), QStringLiteral("*.OFX"),
                           QStringLiteral("*.qfx"), QStringLiteral("*.qbo"), QStringLiteral("*.ofx")});
    connect(edFileName, &TFileNameEdit::DialogClosed, this, Guarded(this, [this] { edFileNameAfterDialog(); }));
    btReadFile = new QPushButton(tr("Load"), this);
    btReadFile->setObjectName(QStringLiteral("btReadFile"));
    // With auto-default off, pressing Enter in the file name field triggers Proceed, the dialog's
    // default button, rather than Load.
    btReadFile->setAutoDefault(false);
    // Loads whatever the field holds at click time. An empty or blank name only clears the list
    // and the status.
    connect(btReadFile, &QPushButton::clicked, this, Guarded(this, [this] { LoadFile(edFileName->FileName()); }));
    auto* tip = new QLabel(tr("Tip: Select Category for unknown transaction by right click or double "
                              "click. Uncheck unwanted transactions."),
                           this);
    FormLabels::SetTextColor(tip, Qt::red);
    laStatus = new QLabel(this);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    laStatus->setWordWrap(true);
    // Status and error text can be selected and copied, for example a read error naming the file.
    laStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("paTop"));
    top->setMinimumHeight(59);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btReadFile);
    topLayout->addLayout(fileRow);
    topLayout->addWidget(tip);
    topLayout->addWidget(laStatus);
    return top;
}

QWidget* TfmImportTransactions::CreateLineList()
{
    lvImport = new QTreeWidget(this);
    lvImport->setObjectName(QStringLiteral("lvImport"));
    lvImport->setRootIsDecorated(false);
    lvImport->setUniformRowHeights(true);
    lvImport->setAllColumnsShowFocus(true);
    lvImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvImport->setSelectionMode(QAbstractItemView::SingleSelection);
    lvImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list scrolls by whole rows, so in eventFilter one step of the scroll bar moves exactly
    // one line.
    lvImport->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lvImport->setHeaderLabels({tr("Account"), tr("Date"), tr("Category"), tr("In"), tr("Out"), tr("Notes")});
    lvImport->headerItem()->setTextAlignment(InColumn, Qt::AlignRight | Qt::AlignVCenter);
    lvImport->headerItem()->setTextAlignment(OutColumn, Qt::AlignRight | Qt::AlignVCenter);
    // One width per column, six in all, matching the six header labels that set columnCount.
    const int widths[] = {100, 100, 119, 119, 119, 119};
    for (int column = 0; column < lvImport->columnCount(); ++column)
        lvImport->setColumnWidth(column, widths[column]);
    // Header clicks do not sort, so the row order only ever comes from the explicit sortItems
    // calls by account, date and file order.
    lvImport->header()->setSectionsClickable(false);
    lvImport->setToolTip(tr("Use right click to select category"));
    // Every second row is pale green, under a dark theme a trace of it.
    lvImport->setAlternatingRowColors(true);
    QPalette palette = lvImport->palette();
    // RowTint blends the pale green against the current base and text colours, so the alternate
    // rows stay distinguishable in both light and dark palettes.
    palette.setColor(QPalette::AlternateBase,
                     Contrast::RowTint(palette.color(QPalette::Base), PaleGreen, palette.color(QPalette::Text)));
    lvImport->setPalette(palette);
    // Its rows' text stays readable on the tint.
    lvImport->setItemDelegate(new TReadableItemDelegate(lvImport));
    lvImport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvImport, &QWidget::customContextMenuRequested, this,
            Guarded(this, [this](const QPoint& position) { pmCategoryPopup(position); }));
    connect(lvImport, &QTreeWidget::itemDoubleClicked, this,
            Guarded(this, [this](QTreeWidgetItem* item, int) { lvImportDblClick(item); }));
    return lvImport;
}

QLayout* TfmImportTransactions::CreateBottomRow()
{
    ckSelectAll = new QCheckBox(tr("Select All"), this);
    ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    // Starts ticked because the review already checks the wanted lines. Unticking it then clears
    // every row that is not doubtful.
    ckSelectAll->setChecked(true);
    connect(ckSelectAll, &QCheckBox::clicked, this, Guarded(this, [this](bool checked) { ckSelectAllClick(checked); }));
    ckLearn = new QCheckBox(tr("Learn"), this);
    ckLearn->setObjectName(QStringLiteral("ckLearn"));
    // A value that is no yes or no keeps the box ticked, as designed.
    ckLearn->setChecked(Settings::ReadBooleanOr(dm->Storage(), Settings::TKey::ImportLearn));
    btPatterns = new QPushButton(tr("Patterns..."), this);
    btPatterns->setObjectName(QStringLiteral("btPatterns"));
    btPatterns->setToolTip(tr("See, change and delete the learned categories"));
    btPatterns->setAutoDefault(false);
    connect(btPatterns, &QPushButton::clicked, this, Guarded(this, [this] { btPatternsClick(); }));
    // Proceed closes the window only once every checked line is written.
    auto* box = new QDialogButtonBox(this);
    btProceed = box->addButton(tr("Proceed"), QDialogButtonBox::AcceptRole);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    // Proceed is the default button, so Enter writes the checked lines.
    btProceed->setDefault(true);
    btCancel = box->addButton(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    connect(box, &QDialogButtonBox::accepted, this, Guarded(this, [this] { btProceedClick(); }));
    // Cancel goes through done(), so the Learn setting and the window placement are saved on this
    // path too.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ckSelectAll);
    bottom->addWidget(ckLearn);
    bottom->addWidget(btPatterns);
    bottom->addStretch();
    bottom->addWidget(box);
    return bottom;
}

TfmImportTransactions::TfmImportTransactions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmImportTransactions"));
    setWindowTitle(tr("Import Transactions"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateFilePanel());
    layout->addWidget(CreateLineList(), 1);
    layout->addLayout(CreateBottomRow());
    resize(720, 474);
    // Centres on the parent first. FormPlacement::Restore below may then move and resize the
    // window to its saved place.
    if (parent)
        move(parent->geometry().center() - rect().center());

    const QString folder = Settings::ReadString(dm->Storage(), Settings::TKey::ImportFolder);
    edFileName->SetStartFolder(folder);
    FormPlacement::Restore(*this, dm->Storage(), Section);
    // Called after all three parts are built, because WatchWheel only reaches the child widgets
    // that exist at that moment.
    WatchWheel(this);
}

TfmImportTransactions::~TfmImportTransactions() = default;

void TfmImportTransactions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show opens the file dialog; later shows, for example after a minimise, do
    // not.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // The file dialog opens at once, once the window is on the screen.
    QTimer::singleShot(0, this, Guarded(this, [this] { edFileName->Browse(); }));
}

void TfmImportTransactions::done(int result)
{
    // A load in progress finishes first: its lines belong to this window.
    if (m_loading)
        return;
    // The Learn setting and the window geometry are saved before the dialog closes, whether the
    // result is accept or reject.
    RunReporting(this, [this] {
        TIniStorage& storage = dm->Storage();
        Settings::WriteBoolean(storage, Settings::TKey::ImportLearn, ckLearn->isChecked());
        FormPlacement::Save(*this, storage, Section);
    });
    QDialog::done(result);
}

void TfmImportTransactions::edFileNameAfterDialog()
{
    const QString fileName = edFileName->FileName().trimmed();
    // The folder is only remembered for a real name, and becomes the start folder of the next
    // browse both in this window and in later ones.
    if (!fileName.isEmpty()) {
        const QString folder = QFileInfo(fileName).absolutePath();
        edFileName->SetStartFolder(folder);
        Settings::WriteString(dm->Storage(), Settings::TKey::ImportFolder, folder);
    }
    // Runs even when the name is empty, so cancelling the file dialog leaves an empty list and a
    // blank status.
    LoadFile(fileName);
}

void TfmImportTransactions::LoadFile(const QString& fileName)
{
    // A second load started from the Load button or the file dialog while one is already running
    // is ignored.
    if (m_loading)
        return;
    TWaitCursor wait;
    m_loading = true;
    lvImport->setUpdatesEnabled(false);
    // Every return below, the early ones included, turns list painting back on and clears the
    // loading flag.
    const auto resume = qScopeGuard([this] {
        lvImport->setUpdatesEnabled(true);
        m_loading = false;
    });
    // The old rows go before the file is read, so a failed or empty read leaves an empty list
    // rather than the previous statement.
    ClearLines();
    ShowStatus(QString(), false);
    if (fileName.trimmed().isEmpty())
        return;

    std::vector<std::unique_ptr<TTransaction>> lines;
    const TStatementReadResult read =
        ReadStatementFile(fileName.trimmed(), dm->Today(), [this, &lines](std::unique_ptr<TTransaction> line) {
            lines.push_back(std::move(line));
            // The status is repainted every 250 lines, at 250, 500 and so on. User input is
            // excluded, so no click can act on a half-built list.
            if (lines.size() % ProgressEvery == 0) {
                ShowStatus(tr("Reading the statement: %1 lines").arg(lines.size()), false);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    if (!read.ok()) {
        ShowStatus(read.error, true);
        return;
    }
    if (lines.empty()) {
        ShowStatus(tr("The statement in \"%1\" has no transactions.").arg(fileName.trimmed()), true);
        return;
    }
    ShowStatus(tr("Looking for %1 lines in the budget...").arg(lines.size()), false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Raw pointers for the review. They stay valid because lines still owns every transaction
    // until the loop below moves each one into its row.
    std::vector<TTransaction*> shown;
    shown.reserve(lines.size());
    for (const auto& line : lines)
        shown.push_back(line.get());
    // The reviews are read by the same index as lines, one verdict per line in file order.
    const std::vector<TLineReview> reviews = dm->Imports().ReviewLines(shown);
    int already = 0;
    int doubtful = 0;
    int unread = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        already += reviews[i].verdict == TLineReview::AlreadyImported ? 1 : 0;
        doubtful += reviews[i].verdict == TLineReview::PossibleDuplicate ? 1 : 0;
        unread += reviews[i].verdict == TLineReview::UnreadAmount ? 1 : 0;
        AddLine(std::move(lines[i]), reviews[i]);
    }
    // Rows were added in file order; this sort groups them by account and, within an account, by
    // date and then file position.
    lvImport->sortItems(AccountColumn, Qt::AscendingOrder);
    // The category column is left out here because ApplyPatterns sizes it after filling in
    // categories.
    for (const int column : {AccountColumn, DateColumn, InColumn, OutColumn, NotesColumn})
        lvImport->resizeColumnToContents(column);
    ApplyPatterns();
    // For example, 120 lines with 3 imported, 2 doubtful and none unread gives "120 lines, 3
    // already imported, 2 possible duplicates."
    QString summary = tr("%1 lines, %2 already imported").arg(reviews.size()).arg(already);
    if (doubtful > 0)
        summary += tr(", %1 possible duplicates").arg(doubtful);
    if (unread > 0)
        summary += tr(", %1 without an amount that reads").arg(unread);
    ShowStatus(summary + QLatin1Char('.'), false);
}

void TfmImportTransactions::AddLine(std::unique_ptr<TTransaction> line, const TLineReview& review)
{
    // The line type is set before the row shows the line, so the category and amount columns start
    // from it.
    dm->Imports().SetLineType(*line);
    // The count before this row is added becomes its sequence, that is, its position in the file.
    auto* item = new TImportItem(std::move(line), review, lvImport->topLevelItemCount());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
    // The review decides whether the row starts checked.
    item->setCheckState(AccountColumn, review.checked ? Qt::Checked : Qt::Unchecked);
    ShowLine(item);
    lvImport->addTopLevelItem(item);
}

void TfmImportTransactions::ShowLine(QTreeWidgetItem* row)
{
    // Rows of any other type are left unchanged.
    TImportItem* item = AsImportItem(row);
    if (!item)
        return;
    const TTransaction& line = *item->line;
    item->setText(AccountColumn, line.account);
    item->setText(DateColumn, DisplayFormat::ShortDate(line.date));
    // The line's catid is resolved through CategoryName and formatted by CategoryLabels for
    // display.
    item->setText(CategoryColumn, CategoryLabels::Shown(dm->Categories().CategoryName(0, line.catid)));
    // An amount that did not read is shown as the statement wrote it, never as a zero.
    item->setText(InColumn, line.amountunread ? TImportStore::UnreadAmountText(line)
                                              : DisplayFormat::FormatFloat(DisplayFormat::MoneyFormat, line.inflow));
    item->setText(OutColumn, DisplayFormat::FormatFloat(DisplayFormat::MoneyFormat, line.outflow));
    item->setText(NotesColumn, line.notes);
    item->setTextAlignment(InColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(OutColumn, Qt::AlignRight | Qt::AlignVCenter);
    const bool imported = line.importstate == ImportState::AlreadyImported;
    // An empty QBrush restores the view's default text colour, so a row whose state changes loses
    // the grey.
    const QBrush text = imported ? lvImport->palette().brush(QPalette::Disabled, QPalette::Text) : QBrush();
    const bool possibleDuplicate = item->review.verdict == TLineReview::PossibleDuplicate;
    // Foreground, tip and italic are set on every column each time, so a row re-shown after a
    // verdict change drops its old look.
    for (int column = 0; column < lvImport->columnCount(); ++column) {
        item->setForeground(column, text);
        item->setToolTip(column, item->review.tip);
        QFont font = item->font(column);
        font.setItalic(possibleDuplicate);
        item->setFont(column, font);
    }
}

void TfmImportTransactions::ClearLines()
{
    // Deleting the rows frees the transactions their unique_ptr members own.
    lvImport->clear();
}

void TfmImportTransactions::ApplyPatterns()
{
    for (int row = 0; row < lvImport->topLevelItemCount(); ++row) {
        TImportItem* item = AsImportItem(lvImport->topLevelItem(row));
        // Lines that already have a category, whether from the file, by hand or from a pattern,
        // are never overwritten.
        if (!item || item->line->catid != 0)
            continue;
        const int catid = dm->LearnedPatterns().MatchPattern(item->line->notes);
        // A result of zero or less means no pattern matched; the line keeps no category.
        if (catid <= 0)
            continue;
        item->line->catid = catid;
        // A new category can change the line type, so it is set again before the row is redrawn.
        dm->Imports().SetLineType(*item->line);
        ShowLine(item);
    }
    // The categories given show whole; the column never narrows under the user.
    const int before = lvImport->columnWidth(CategoryColumn);
    lvImport->resizeColumnToContents(CategoryColumn);
    if (lvImport->columnWidth(CategoryColumn) < before)
        lvImport->setColumnWidth(CategoryColumn, before);
}

void TfmImportTransactions::SetLineCategory(int catid)
{
    TImportItem* item = AsImportItem(lvImport->currentItem());
    // Acts on the current row. With no current row, or a catid of zero or less, nothing changes.
    if (!item || catid <= 0)
        return;
    // Giving a category says the line is wanted, except where the budget may
    // hold it already: that stays for the user to check.
    if (!IsDoubtful(*item))
        item->setCheckState(AccountColumn, Qt::Checked);
    // The category is stored, shown and learned before ApplyPatterns runs, so a newly learned
    // pattern already reaches other uncategorised lines with the same notes.
    item->line->catid = catid;
    dm->Imports().SetLineType(*item->line);
    ShowLine(item);
    LearnFromLine(*item->line);
    ApplyPatterns();
}

void TfmImportTransactions::LearnFromLine(const TTransaction& line)
{
    // Only learns when Learn is ticked, the notes are not blank and the category is real. A blank
    // note would give nothing to match.
    if (ckLearn->isChecked() && !line.notes.trimmed().isEmpty() && line.catid > 0)
        dm->LearnedPatterns().LearnPattern(line.notes, line.catid);
}

void TfmImportTransactions::BuildCategoryMenu(QMenu& menu)
{
    // Clearing first means the same menu can be filled again without duplicate entries.
    menu.clear();
    const std::vector<const TCategory*> categories = dm->Categories().CategoriesByName();
    for (const TCategory* category : categories) {
        QAction* action = menu.addAction(category->name);
        action->setData(category->catid);
        if (Swatch::Wanted(category->color, category->backcolor))
            action->setIcon(CategoryGlyph(*category));
        const int catid = category->catid;
        // catid is captured by value, so each action sets its own category even after the loop
        // variable moves on.
        connect(action, &QAction::triggered, this, Guarded(this, [this, catid] { SetLineCategory(catid); }));
    }
    if (!categories.empty())
        menu.addSeparator();
    QAction* add = menu.addAction(tr("Add New Category"));
    add->setObjectName(QStringLiteral("mnAddNewCategory"));
    connect(add, &QAction::triggered, this, Guarded(this, [this] { AddCategoryItemClick(); }));
}

void TfmImportTransactions::pmCategoryPopup(const QPoint& position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pmCategory"));
    BuildCategoryMenu(menu);
    // The request position is in viewport coordinates. exec blocks until a choice is made, and the
    // actions are deleted together with the stack menu.
    menu.exec(lvImport->viewport()->mapToGlobal(position));
}

void TfmImportTransactions::AddCategoryItemClick()
{
    // Checked before the new-category dialog opens, so a category is never created with no line to
    // receive it.
    if (!AsImportItem(lvImport->currentItem()))
        return;
    // A result above zero means a category was created; it is then given to the current line like
    // a menu choice.
    const int catid = dm->Categories().AddCategory(TransactionType::Expense);
    if (catid > 0)
        SetLineCategory(catid);
}

void TfmImportTransactions::lvImportDblClick(QTreeWidgetItem* row)
{
    TImportItem* item = AsImportItem(row);
    if (!item)
        return;
    // The editor works on a copy: only what the user saves reaches the line.
    TTransaction edited = *item->line;
    if (!dm->Transactions().EditTransactionDialog(edited))
        return;
    // Read before the copy is assigned back: the editor's copy still carries the unread flag, so
    // the old value is the only sign that the user has now given an amount.
    const bool amountGiven = item->line->amountunread;
    *item->line = edited;
    if (amountGiven) {
        // The user gave the amount the statement did not: the line is reviewed with it.
        item->line->amountunread = false;
        item->line->statementamount.clear();
        // The reviewed line now has an amount, so its verdict and default check can differ from
        // the load; for example, it may now match an imported transaction.
        item->review = dm->Imports().ReviewLines({item->line.get()}).front();
        item->setCheckState(AccountColumn, item->review.checked ? Qt::Checked : Qt::Unchecked);
    }
    ShowLine(item);
    LearnFromLine(*item->line);
    ApplyPatterns();
    // The edit may change the account or the date, so the rows are sorted again to keep the
    // account, date, file order.
    lvImport->sortItems(AccountColumn, Qt::AscendingOrder);
}

void TfmImportTransactions::ckSelectAllClick(bool checked)
{
    for (int row = 0; row < lvImport->topLevelItemCount(); ++row) {
        TImportItem* item = AsImportItem(lvImport->topLevelItem(row));
        // Doubtful rows keep the check state the user gave them.
        if (item && !IsDoubtful(*item))
            item->setCheckState(AccountColumn, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfmImportTransactions::btPatternsClick()
{
    TfmImportPatterns patterns(this);
    patterns.exec();
    // The patterns may have been changed or deleted in the dialog. Only lines still without a
    // category are filled again; earlier assignments stay.
    ApplyPatterns();
}

int TfmImportTransactions::ProcessChecked()
{
    std::vector<TImportItem*> items;
    std::vector<TTransaction*> lines;
    // Rows are collected in list order, so items[i] is the row of lines[i] and the writer's
    // indices point back to rows.
    for (int row = 0; row < lvImport->topLevelItemCount(); ++row) {
        TImportItem* item = AsImportItem(lvImport->topLevelItem(row));
        if (item && item->checkState(AccountColumn) == Qt::Checked) {
            items.push_back(item);
            lines.push_back(item->line.get());
        }
    }
    // Nothing checked, or no writer set, writes nothing and reports no error.
    if (lines.empty() || !m_writer)
        return 0;
    const TImportWriteResult result = m_writer(lines);
    m_written += result.written;
    // The first result.written lines, in list order, are taken as written. For example, 5 checked
    // with 3 written unchecks rows 0 to 2, so a second Proceed only sends the rest.
    for (int i = 0; i < result.written; ++i) {
        TImportItem* item = items[static_cast<std::size_t>(i)];
        item->setCheckState(AccountColumn, Qt::Unchecked);
        item->review.verdict = TLineReview::AlreadyImported;
        item->review.tip = tr("This transaction was already imported");
        ShowLine(item);
    }
    // A failed index of zero or more names the line that could not be written; its row becomes
    // current so the user sees which one, before the error is shown.
    if (result.failed >= 0) {
        lvImport->setCurrentItem(items[static_cast<std::size_t>(result.failed)]);
        TPrompt::Error(this, result.error);
    }
    return result.written;
}

void TfmImportTransactions::btProceedClick()
{
    const int before = m_written;
    // Counts every checked row before writing, since ProcessChecked unchecks the written ones.
    const int checked = [this] {
        int count = 0;
        for (int row = 0; row < lvImport->topLevelItemCount(); ++row)
            count += lvImport->topLevelItem(row)->checkState(AccountColumn) == Qt::Checked ? 1 : 0;
        return count;
    }();
    ProcessChecked();
    // A line that was not written keeps the window open, so it can be mended and written.
    if (m_written - before == checked)
        accept();
}

void TfmImportTransactions::ShowStatus(const QString& text, bool failure)
{
    laStatus->setText(text);
    // The third argument of SetTextColor is only passed here, for failure text.
    if (failure)
        FormLabels::SetTextColor(laStatus, Qt::red, true);
    else
        FormLabels::ResetTextColor(laStatus);
}

void TfmImportTransactions::WatchWheel(QWidget* widget)
{
    // Installs the filter on the widget and on every child that exists at this moment; widgets
    // created later are not watched.
    widget->installEventFilter(this);
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);
}

bool TfmImportTransactions::eventFilter(QObject* watched, QEvent* event)
{
    // Wherever the pointer is, the wheel scrolls the list a line at a time.
    if (event->type() == QEvent::Wheel) {
        // Only the vertical turn is used. A purely horizontal turn gives zero and scrolls nothing.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) {
            QScrollBar* bar = lvImport->verticalScrollBar();
            // One row per wheel event whatever the delta size: up subtracts 1, down adds 1, and
            // the scroll bar clamps at its ends.
            bar->setValue(bar->value() + (delta > 0 ? -1 : 1));
        }
        // The wheel event is consumed even when nothing scrolled, so no other widget in the window
        // scrolls or changes its value with the wheel.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TTransaction* TfmImportTransactions::Line(const QTreeWidgetItem* item) const
{
    const TImportItem* row = AsImportItem(item);
    // Rows of other types, and null, give nullptr.
    return row ? row->line.get() : nullptr;
}

int ImportStatement(QWidget* parent, const TImportWriter& writer)
{
    TfmImportTransactions window(parent);
    window.SetWriter(writer);
    // Starts from an empty list. The file dialog then opens on first show through showEvent.
    window.ClearLines();
    // Counts lines written by every Proceed, including those made before a failure, whether or not
    // the window is later cancelled.
    window.exec();
    // Lines written before a failure count even when the window is then cancelled.
    return window.Written();
}
