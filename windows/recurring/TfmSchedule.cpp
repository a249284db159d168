/*
 * Edits one TSchedule in a modal form. Execute loads the schedule into the fields and runs the
 * dialog. When Save or Save & Process closes it, Execute writes the fields back through
 * TScheduleStore::FillSchedule and returns which button closed it. Both buttons go through
 * CloseWith, which settles the date fields and checks the process rule, the dates and the amount
 * before accepting. When SetRepeatedDate gave a date, each kind change moves the start date to the
 * next occurrence after it, until the user changes the date; m_settingStart tells these two kinds
 * of date change apart.
 */
#include "TfmSchedule.h"

#include "DisplayFormat.h"
#include "EditorForm.h"
#include "ReportError.h"
#include "ScheduleRules.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

// Every field is created in the initializer list, so all of them exist before CreateForm connects
// them. m_categories works on cbCategory, which is declared, and so initialised, before it.
TfmSchedule::TfmSchedule(QWidget* parent)
    : QDialog(parent), rbOutFlow(new QRadioButton(QCoreApplication::translate("TfmSchedule", "&Expense"), this)),
      rbInFlow(new QRadioButton(QCoreApplication::translate("TfmSchedule", "&Income"), this)),
      edDate(new TDateEdit(this)), edDateEnd(new TDateEdit(this)), cbScheduleType(new QComboBox(this)),
      cbCategory(new TCategoryCombo(this)), edNotes(new QPlainTextEdit(this)), edAmount(new TCalcEdit(this)),
      ckScheduleHold(new QCheckBox(QCoreApplication::translate("TfmSchedule", "Hold until confirmed"), this)),
      m_categories(*cbCategory)
{
    setObjectName(QStringLiteral("fmSchedule"));
    setWindowTitle(tr("Schedule"));

    // The buttons first: a date set while the form is built enables them.
    QDialogButtonBox* buttons = CreateButtons();
    auto* layout = new QVBoxLayout(this);
    CreateForm(*layout);
    layout->addStretch();
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(305, 312)));
}

void TfmSchedule::CreateForm(QVBoxLayout& layout)
{
    rbOutFlow->setObjectName(QStringLiteral("rbOutFlow"));
    rbInFlow->setObjectName(QStringLiteral("rbInFlow"));
    rbOutFlow->setChecked(true);
    // The buttons' tags are their category list numbers.
    connect(rbOutFlow, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires for the button being turned off; reacting only to on shows the
        // category list once per switch.
        if (on)
            rbOutFlowClick(TransactionType::Expense);
    });
    connect(rbInFlow, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbOutFlowClick(TransactionType::Income);
    });

    edDate->setObjectName(QStringLiteral("edDate"));
    edDateEnd->setObjectName(QStringLiteral("edDateEnd"));
    edDateEnd->SetEmptyText(tr("no end date"));
    connect(edDate, &QDateEdit::dateChanged, this, [this] {
        // A start date of the user's own stays, whatever kind is picked next.
        if (!m_settingStart)
            m_startFollowsKind = false;
        edDateChange();
    });
    connect(edDateEnd, &QDateEdit::dateChanged, this, [this] { edDateChange(); });

    cbScheduleType->setObjectName(QStringLiteral("cbScheduleType"));
    // Uses the store's kind names when it has any, otherwise ScheduleRules' own list;
    // ScheduleKindAt turns a combo index back into a kind.
    cbScheduleType->addItems(dm->Schedules().ScheduleKindNames.isEmpty() ? ScheduleRules::ScheduleKindNames()
                                                                         : dm->Schedules().ScheduleKindNames);
    cbScheduleType->setMaxVisibleItems(12);
    connect(cbScheduleType, &QComboBox::currentIndexChanged, this, [this] { cbScheduleTypeChange(); });

    // Passes the category-added notice on to the handler from SetCategoriesChangedHandler, which
    // may be unset.
    m_categories.SetUp(*this, [this] {
        if (m_categoriesChanged)
            m_categoriesChanged();
    });
    cbCategory->setMinimumWidth(180);
    edAmount->SetDecimalsAlwaysShown(false);
    ckScheduleHold->setObjectName(QStringLiteral("ckScheduleHold"));

    TEditorForm form(*this, layout, QColor(0, 160, 160), QColor(0, 255, 255), {rbOutFlow, rbInFlow});
    form.AddDate(tr("Start &Date:"), edDate);
    form.AddDate(tr("End Date:"), edDateEnd);
    form.AddField(tr("Sched&ule:"), cbScheduleType, Qt::AlignLeft);
    form.AddCategory(cbCategory);
    form.AddNotes(edNotes);
    form.AddAmount(edAmount);
    form.AddRow(ckScheduleHold);
}

QDialogButtonBox* TfmSchedule::CreateButtons()
{
    auto* buttons = new QDialogButtonBox(this);
    // Save & Process is the default button while the start date has come (edDateChange).
    btProcess = buttons->addButton(tr("Save && &Process"), QDialogButtonBox::AcceptRole);
    btProcess->setObjectName(QStringLiteral("btProcess"));
    btProcess->setToolTip(tr("Enabled for schedules until today"));
    btProcess->setDefault(true);
    btSave = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    btSave->setObjectName(QStringLiteral("btSave"));
    btCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Both accept-role buttons close the dialog through CloseWith; the box's accepted signal is
    // not connected, so a failed check keeps the dialog open.
    connect(btProcess, &QPushButton::clicked, this, Guarded(this, [this] { CloseWith(TResult::SaveAndProcess); }));
    connect(btSave, &QPushButton::clicked, this, Guarded(this, [this] { CloseWith(TResult::Save); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

int TfmSchedule::SelectedKind() const
{
    return rbInFlow->isChecked() ? TransactionType::Income : TransactionType::Expense;
}

// When the button is already checked, toggled does not fire, so the category list is shown
// directly; otherwise checking the button fires toggled, which shows the list.
void TfmSchedule::SelectKind(int typeId)
{
    QRadioButton* button = typeId == TransactionType::Income ? rbInFlow : rbOutFlow;
    if (button->isChecked())
        rbOutFlowClick(typeId == TransactionType::Income ? TransactionType::Income : TransactionType::Expense);
    else
        button->setChecked(true);
}

void TfmSchedule::rbOutFlowClick(int list)
{
    m_categories.ShowList(list);
}

// Example: with today Mar 10, a start of Mar 10 and no end date allows processing; a start of Mar
// 11, or an end of Mar 9, does not.
bool TfmSchedule::ProcessAllowed() const
{
    const QDate start = edDate->date();
    const QDate end = edDateEnd->NullableDate();
    return start <= dm->Period().Today() && (!end.isValid() || start <= end);
}

void TfmSchedule::edDateChange()
{
    const bool allowed = ProcessAllowed();
    btProcess->setEnabled(allowed);
    btProcess->setDefault(allowed);
    btSave->setDefault(!allowed);
}

// Does nothing unless the start still follows the kind and a repeated date was given. An invalid
// next date falls back to today. m_settingStart keeps this setDate from counting as the user's own
// date.
void TfmSchedule::cbScheduleTypeChange()
{
    if (!m_startFollowsKind || !m_repeatedDate.isValid())
        return;
    // The repeated transaction is there already: the series starts after it.
    const QDate next =
        ScheduleRules::NextScheduleDate(ScheduleRules::ScheduleKindAt(cbScheduleType->currentIndex()), m_repeatedDate);
    m_settingStart = true;
    edDate->setDate(next.isValid() ? next : dm->Period().Today());
    m_settingStart = false;
}

// Example: an ended schedule opened with start Apr 1 and end Mar 31 saves as long as neither date
// changes. Changing either date brings up the error and moves focus to the end date.
bool TfmSchedule::DatesAccepted()
{
    const QDate start = edDate->date();
    const QDate end = edDateEnd->NullableDate();
    if (!end.isValid() || end >= start)
        return true;
    // An ended schedule has moved past its end date; saved as it is, it stays ended.
    if (start == m_openedStart && end == m_openedEnd)
        return true;
    TPrompt::Error(this, tr("The end date %1 lies before the start date %2. Choose an end date on or after the "
                            "start date, or no end date.")
                             .arg(DisplayFormat::ShortDate(end), DisplayFormat::ShortDate(start)));
    edDateEnd->setFocus(Qt::OtherFocusReason);
    return false;
}

// Save & Process is dropped silently when the dates no longer allow it, and bad dates show an
// error. An amount that TakeValue refuses leaves m_amount empty. In each of these cases the dialog
// stays open.
void TfmSchedule::CloseWith(TResult result)
{
    // Text left half typed in a date field is settled as leaving it would.
    edDate->Settle();
    edDateEnd->Settle();
    if (result == TResult::SaveAndProcess && !ProcessAllowed())
        return;
    if (!DatesAccepted())
        return;
    m_amount = edAmount->TakeValue();
    if (!m_amount)
        return;
    m_result = result;
    accept();
}

TfmSchedule::TResult TfmSchedule::Execute(TSchedule& schedule)
{
    // Reset so that a reused editor does not carry over the last close.
    m_amount.reset();
    m_result = TResult::Cancel;
    // A schedule without a valid date opens on today.
    edDate->setDate(schedule.date.isValid() ? schedule.date : dm->Period().Today());
    edDateEnd->SetNullableDate(schedule.tend);
    // There is no refund schedule: a refund, or an unknown kind, opens as an expense.
    int typeId = schedule.typeId;
    if (typeId < TransactionType::Expense || typeId > TransactionType::Refund)
        typeId = TransactionType::Expense;
    SelectKind(typeId);
    cbCategory->setCurrentIndex(dm->Categories().IndexOfCategory(typeId, schedule.catid));
    edAmount->SetValue(typeId == TransactionType::Expense ? schedule.outflow : schedule.inflow);
    edNotes->setPlainText(schedule.notes);
    ckScheduleHold->setChecked(schedule.hold);
    // A kind the list does not have opens as Monthly, and is saved so.
    const int position = ScheduleRules::ScheduleKindIndex(schedule.stype);
    cbScheduleType->setCurrentIndex(
        position >= 0 ? position : ScheduleRules::ScheduleKindIndex(ScheduleRules::ScheduleKind::Monthly));
    // Set only after the dates are filled in, because those setDate calls run the dateChanged
    // handler, which clears m_startFollowsKind.
    m_startFollowsKind = m_repeatedDate.isValid();
    cbScheduleTypeChange();
    // These dates are recorded after any kind-driven start. DatesAccepted and the start rule below
    // compare against them.
    m_openedStart = edDate->date();
    m_openedEnd = edDateEnd->NullableDate();
    edDateChange();

    edAmount->setFocus();
    // The kind shown on opening, kept to tell whether the user changed it.
    const int openedKind = ScheduleRules::ScheduleKindAt(cbScheduleType->currentIndex());
    if (exec() != QDialog::Accepted || !m_amount || m_result == TResult::Cancel)
        return TResult::Cancel;
    const int kind = SelectedKind();
    // A negative category id from the lookup is stored as 0.
    const int catid = std::max(dm->Categories().CategoryIdAt(kind, cbCategory->currentIndex()), 0);
    TScheduleStore::FillSchedule(schedule, kind, ckScheduleHold->isChecked(), edNotes->toPlainText(), *m_amount, catid,
                                 ScheduleRules::ScheduleKindAt(cbScheduleType->currentIndex()),
                                 edDateEnd->NullableDate(), edDate->date());
    // Days of the month kept by a series count from its first occurrence: the
    // repeated transaction's, or a start date (or kind) the user set here.
    if (m_startFollowsKind)
        schedule.start = m_repeatedDate;
    else if (!schedule.start.isValid() || schedule.date != m_openedStart || schedule.stype != openedKind)
        schedule.start = schedule.date;
    return m_result;
}
