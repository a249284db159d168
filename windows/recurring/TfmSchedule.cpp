#include "TfmSchedule.h"

#include "DisplayFormat.h"
#include "FormLabels.h"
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

TfmSchedule::TfmSchedule(QWidget* parent)
    : QDialog(parent), rbOutFlow(new QRadioButton(QCoreApplication::translate("TfmSchedule", "&Expense"), this)),
      rbInFlow(new QRadioButton(QCoreApplication::translate("TfmSchedule", "&Income"), this)),
      edDate(new TDateEdit(this)), edDateEnd(new TDateEdit(this)), cbScheduleType(new QComboBox(this)),
      cbCategory(new TCategoryCombo(this)), edNotes(new QPlainTextEdit(this)), edAmount(new TCalcEdit(this)),
      ckScheduleHold(new QCheckBox(QCoreApplication::translate("TfmSchedule", "Hold until confirmed"), this)),
      btProcess(new QPushButton(QCoreApplication::translate("TfmSchedule", "Save && &Process"), this)),
      btSave(new QPushButton(QCoreApplication::translate("TfmSchedule", "&Save"), this)),
      btCancel(new QPushButton(QCoreApplication::translate("TfmSchedule", "Cancel"), this))
{
    setObjectName(QStringLiteral("fmSchedule"));
    setWindowTitle(tr("Schedule"));

    rbOutFlow->setObjectName(QStringLiteral("rbOutFlow"));
    rbInFlow->setObjectName(QStringLiteral("rbInFlow"));
    rbOutFlow->setChecked(true);
    // The buttons' tags are their category list numbers.
    connect(rbOutFlow, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbOutFlowClick(TransactionType::Expense);
    });
    connect(rbInFlow, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbOutFlowClick(TransactionType::Income);
    });

    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->SetTodaySource([] { return dm->Period().Today(); });
    edDateEnd->setObjectName(QStringLiteral("edDateEnd"));
    edDateEnd->SetTodaySource([] { return dm->Period().Today(); });
    edDateEnd->SetEmptyText(tr("no end date"));
    connect(edDate, &QDateEdit::dateChanged, this, [this] {
        // A start date of the user's own stays, whatever kind is picked next.
        if (!m_settingStart)
            m_startFollowsKind = false;
        edDateChange();
    });
    connect(edDateEnd, &QDateEdit::dateChanged, this, [this] { edDateChange(); });

    cbScheduleType->setObjectName(QStringLiteral("cbScheduleType"));
    cbScheduleType->addItems(dm->Schedules().ScheduleKindNames.isEmpty() ? ScheduleRules::ScheduleKindNames()
                                                                         : dm->Schedules().ScheduleKindNames);
    cbScheduleType->setMaxVisibleItems(12);
    connect(cbScheduleType, &QComboBox::currentIndexChanged, this, [this] { cbScheduleTypeChange(); });

    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->SetCategories(&dm->Categories());
    cbCategory->SetItemHeight(13);
    cbCategory->SetAddNewHandler([this](int list) { return AddNewCategory(list); });
    cbCategory->setMinimumWidth(180);
    edNotes->setObjectName(QStringLiteral("edNotes"));
    edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edNotes->setTabChangesFocus(true);
    edNotes->setFixedHeight(edNotes->fontMetrics().lineSpacing() * 3 + 2 * edNotes->frameWidth() + 8);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    edAmount->SetDecimalsAlwaysShown(false);
    ckScheduleHold->setObjectName(QStringLiteral("ckScheduleHold"));

    btProcess->setObjectName(QStringLiteral("btProcess"));
    btProcess->setToolTip(tr("Enabled for schedules until today"));
    btProcess->setDefault(true);
    btSave->setObjectName(QStringLiteral("btSave"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(btProcess, &QPushButton::clicked, this, Guarded(this, [this] { CloseWith(TResult::SaveAndProcess); }));
    connect(btSave, &QPushButton::clicked, this, Guarded(this, [this] { CloseWith(TResult::Save); }));
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(rbOutFlow);
    kinds->addWidget(rbInFlow);
    kinds->addStretch();

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(FormLabels::Decoration(QColor(0, 160, 160), QColor(0, 255, 255), this), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(kinds, row++, 1);
    const auto addField = [&](const QString& caption, QWidget* field, Qt::Alignment alignment) {
        QLabel* label = FormLabels::FieldLabel(caption, field, this);
        if (field == edNotes)
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1, alignment);
    };
    addField(QStringLiteral("Start &Date:"), edDate, Qt::AlignLeft);
    addField(QStringLiteral("End Date:"), edDateEnd, Qt::AlignLeft);
    addField(QStringLiteral("Sched&ule:"), cbScheduleType, Qt::AlignLeft);
    addField(QStringLiteral("&Category:"), cbCategory, {});
    addField(QStringLiteral("&Notes:"), edNotes, {});
    addField(QStringLiteral("&Amount:"), edAmount, Qt::AlignLeft);
    grid->addWidget(ckScheduleHold, row++, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btProcess);
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(305, 312)));
}

int TfmSchedule::SelectedKind() const
{
    return rbInFlow->isChecked() ? TransactionType::Income : TransactionType::Expense;
}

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
    cbCategory->SetListNumber(list);
    m_listIndexes.at(list) = cbCategory->currentIndex();
    cbCategory->LoadList(list);
    // Each switch brings back the entry the other list showed when the user
    // last left it; a list shown for the first time starts at "(no category)".
    const int index = m_previousList > 0 ? std::max(m_listIndexes.at(m_previousList), 0) : 0;
    m_previousList = list;
    if (index < cbCategory->count() && cbCategory->currentIndex() < 0)
        cbCategory->setCurrentIndex(index);
}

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

int TfmSchedule::AddNewCategory(int list)
{
    // The combo's own handler asks for the category: this is where the action starts.
    int catid = -1;
    RunReporting(this, [this, list, &catid] {
        const int remembered = cbCategory->RememberedIndex();
        catid = dm->Categories().AddCategory(list);
        if (catid < 1)
            return;
        TCategoryCombo::FillCategoryCombo(list, cbCategory, remembered, catid);
        if (m_categoriesChanged)
            m_categoriesChanged();
    });
    return catid;
}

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
    m_amount.reset();
    m_result = TResult::Cancel;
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
    m_startFollowsKind = m_repeatedDate.isValid();
    cbScheduleTypeChange();
    m_openedStart = edDate->date();
    m_openedEnd = edDateEnd->NullableDate();
    edDateChange();

    edAmount->setFocus();
    const int openedKind = ScheduleRules::ScheduleKindAt(cbScheduleType->currentIndex());
    if (exec() != QDialog::Accepted || !m_amount || m_result == TResult::Cancel)
        return TResult::Cancel;
    const int kind = SelectedKind();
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
