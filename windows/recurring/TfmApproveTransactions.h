#pragma once

#include "DomainRecords.h"
#include "TScheduleStore.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

/// Takes one occurrence the user decided on: writes it, or skips it.
using TOccurrenceWriter = std::function<void(TTransaction& occurrence)>;
/// Hands the due occurrences of schedule `atid` (0: every schedule) to the
/// sink; gives how many it handed over.
using TOccurrenceCollector = std::function<int(int atid, const TScheduleStore::TOccurrenceSink& sink)>;

/// "Approve Scheduled Transactions": the due occurrences of the schedules, one
/// checked row each, to be written as transactions on Proceed. A row can be
/// changed in the transaction editor first (double click), and, when the
/// window is given somewhere to send them, skipped: its schedule then moves
/// past it without a transaction. Below the list, each schedule's number of
/// due occurrences and their total.
///
/// The rows own their occurrences; nothing is written before Proceed.
class TfmApproveTransactions : public QDialog
{
    Q_OBJECT

public:
    explicit TfmApproveTransactions(QWidget* parent = nullptr);
    ~TfmApproveTransactions() override;

    /// Shows the Skip button; ProcessChecked then hands skipped rows on.
    void SetSkipOffered(bool offered);

    /// Adds a checked row for `occurrence`, which the row then owns.
    void AddItem(std::unique_ptr<TTransaction> occurrence);
    /// Shows `occurrence` in the texts of `item`.
    void ShowItem(QTreeWidgetItem* item, const TTransaction& occurrence);
    /// Removes every row with its occurrence.
    void ClearItems();
    /// Sorts the rows by their first column (then by date) and brings the
    /// per-schedule totals up to date; the rows added since are then in place.
    void RowsChanged();
    /// Hands the occurrence of every checked row to `writer`, and that of every
    /// skipped row to `skipper`, in list order; gives how many went to `writer`.
    /// An error of either ends the run; those handed on before stay handed on.
    int ProcessChecked(const TOccurrenceWriter& writer, const TOccurrenceWriter& skipper = {});

    /// The occurrence a row shows, or nullptr.
    TTransaction* Occurrence(const QTreeWidgetItem* item) const;
    /// Whether a row is to be skipped by the Skip button.
    bool IsSkipped(const QTreeWidgetItem* item) const;
    /// Whether Proceed moves the row's schedule past it without a transaction:
    /// a skipped row, or an unchecked one that a later row of its schedule,
    /// checked or skipped, leaves behind.
    bool SkippedForGood(const QTreeWidgetItem* item) const;

    QTreeWidget* lvApprove = nullptr;
    QCheckBox* ckSelectAll = nullptr;
    QPushButton* btSkip = nullptr;
    QPushButton* btProceed = nullptr;
    QPushButton* btCancel = nullptr;
    /// Each schedule with its number of due occurrences and their total.
    QTreeWidget* lvSchedules = nullptr;
    /// Names the rows Proceed skips for good; hidden while there are none.
    QLabel* laSkipped = nullptr;

private:
    void CreateApproveList();
    QLabel* CreateSummaryList();
    QLayout* CreateBottomRow();
    void ckSelectAllClick(bool checked);
    void lvApproveDblClick(QTreeWidgetItem* item);
    /// Marks the current row to be skipped and moves on to the next one.
    void btSkipClick();
    void ItemChanged(QTreeWidgetItem* item, int column);
    void SetSkipped(QTreeWidgetItem* item, bool skipped);
    /// Each schedule with the next date its checked and skipped rows move it to.
    std::map<int, QDate> MovedTo() const;
    bool SkippedForGood(const QTreeWidgetItem* item, const std::map<int, QDate>& movedTo) const;
    /// Shows which rows are skipped for good, and the totals without them.
    void UpdateSkippedRows();
    void UpdateSkipButton();
    void UpdateSummary();

    bool m_skipOffered = false;
};

/// Collects the due occurrences of schedule `atid` (0: every schedule) with
/// `collector` and, when there are any, shows them in the approval window over
/// `parent`. On Proceed every checked occurrence goes to `writer` and, when a
/// `skipper` is given, every skipped one to it. Gives the number of
/// occurrences handed to `writer`: 0 when nothing was due or the user
/// cancelled. An error of the writer ends the run and goes on to the caller.
int ApproveScheduledTransactions(QWidget* parent, int atid, const TOccurrenceWriter& writer,
                                 const TOccurrenceCollector& collector, const TOccurrenceWriter& skipper = {});
