// The quick add in the main window's side bar and the category combos.

#include "FormLabels.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TTransactionsPage.h"
#include "Tdm.h"
#include "TfmMain.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

QWidget* TfmMain::CreateQuickAdd()
{
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("tsAddTransaction"));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 4, 0, 4);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(0);
    rbOutFlow = new QRadioButton(tr("&Expense"), sheet);
    rbOutFlow->setObjectName(QStringLiteral("rbOutFlow"));
    rbOutFlow->setProperty("tag", 1);
    rbInFlow = new QRadioButton(tr("&Income"), sheet);
    rbInFlow->setObjectName(QStringLiteral("rbInFlow"));
    rbInFlow->setProperty("tag", 2);
    rbRefund = new QRadioButton(tr("&Refund"), sheet);
    rbRefund->setObjectName(QStringLiteral("rbRefund"));
    rbRefund->setProperty("tag", 1);
    for (QRadioButton* button : {rbOutFlow, rbInFlow, rbRefund}) {
        kinds->addWidget(button);
        // Only a change of kind reloads the list: clicking the checked kind
        // again keeps the chosen category.
        connect(button, &QRadioButton::toggled, this, Action([this](bool checked) {
                    if (checked)
                        rbOutFlowClick();
                }));
    }
    layout->addLayout(kinds);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    edDate = new TDateEdit(sheet);
    edDate->SetTodaySource([] { return dm->Period().Today(); });
    edDate->setObjectName(QStringLiteral("edDate"));
    form->addRow(FormLabels::FieldLabel(tr("&Date:"), edDate, sheet), edDate);
    cbCategory = new TCategoryCombo(sheet);
    cbCategory->SetCategories(&dm->Categories());
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    // A long category name shows whole in the list; it does not widen the side bar.
    cbCategory->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbCategory->setMinimumContentsLength(12);
    cbCategory->SetAddNewHandler([this](int list) { return AddNewCategory(list); });
    connect(cbCategory, &QComboBox::currentIndexChanged, this, [this] {
        // The grid marks the cells of the chosen category.
        if (m_transactionsPage && CurrentPage() == TPage::Transactions)
            m_transactionsPage->ShowQuickAddCategory();
    });
    form->addRow(FormLabels::FieldLabel(tr("&Category:"), cbCategory, sheet), cbCategory);
    meNotes = new QPlainTextEdit(sheet);
    meNotes->setObjectName(QStringLiteral("meNotes"));
    meNotes->setTabChangesFocus(true);
    meNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meNotes->setFixedHeight(meNotes->fontMetrics().lineSpacing() * 3 + 10);
    // The notes wrap in the width the other fields give the side bar; they ask for none of their own.
    meNotes->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    form->addRow(FormLabels::FieldLabel(tr("&Notes:"), meNotes, sheet), meNotes);
    edAmount = new TCalcEdit(sheet);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    edAmount->SetDecimalsAlwaysShown(false);
    edAmount->Clear();
    connect(edAmount, &TCalcEdit::EnterPressed, this, [this] {
        btAddTransaction->click();
        // A refused amount keeps the focus, to be put right.
        if (!edAmount->IsMarkedInvalid())
            cbCategory->setFocus();
    });
    form->addRow(FormLabels::FieldLabel(tr("A&mount:"), edAmount, sheet), edAmount);
    layout->addLayout(form);

    btAddTransaction = new QPushButton(tr("&Add Transaction"), sheet);
    btAddTransaction->setObjectName(QStringLiteral("btAddTransaction"));
    connect(btAddTransaction, &QPushButton::clicked, this, Action(&TfmMain::btAddTransactionClick));
    layout->addWidget(btAddTransaction);
    return sheet;
}

int TfmMain::SelectedKind() const
{
    if (rbInFlow->isChecked())
        return TransactionType::Income;
    if (rbRefund->isChecked())
        return TransactionType::Refund;
    return TransactionType::Expense;
}

void TfmMain::rbOutFlowClick()
{
    const QRadioButton* checked = rbInFlow->isChecked() ? rbInFlow : rbRefund->isChecked() ? rbRefund : rbOutFlow;
    cbCategory->LoadList(checked->property("tag").toInt());
    if (cbCategory->count() > 0 && cbCategory->currentIndex() < 0)
        cbCategory->setCurrentIndex(0);
}

void TfmMain::btAddTransactionClick()
{
    EnsureDatabaseOpen();
    if (!dm->Connection().IsConnected())
        return;
    // Text that is no storable amount is refused with the field marked; every input stays as typed.
    const std::optional<double> amount = edAmount->TakeValue();
    if (!amount)
        return;
    TTransaction transaction;
    m_transactionsPage->ClearSelection();
    dm->Transactions().FillTransaction(transaction, SelectedKind(), meNotes->toPlainText(), *amount,
                                       cbCategory->currentIndex(), edDate->date());
    if (dm->Transactions().AddTransaction(transaction)) {
        // Empty, not 0: a second Enter must not add a 0.00 entry nobody typed.
        edAmount->Clear();
        meNotes->clear();
        ShowTransactionDate(transaction.date);
        MarkStale(StaleAll, true);
    }
}

int TfmMain::AddNewCategory(int list)
{
    // The combo's own handler asks for the category: this is where the action starts.
    int catid = -1;
    RunAction([this, list, &catid] {
        EnsureDatabaseOpen();
        if (!dm->Connection().IsConnected())
            return;
        catid = dm->Categories().AddCategory(list);
        if (catid >= 1) {
            RefreshCategoryCombo(cbCategory, catid);
            MarkStale(StaleCategories, true);
        }
    });
    return catid;
}

QString TfmMain::QuickAddCategoryName() const
{
    return cbCategory->currentText();
}

void TfmMain::OfferQuickAddCategory(int kind, int catid)
{
    if (CurrentPage() != TPage::Categories || kind != SelectedKind())
        return;
    const int index = dm->Categories().IndexOfCategory(kind, catid);
    if (index >= 0 && index < cbCategory->count() && index != cbCategory->currentIndex())
        cbCategory->setCurrentIndex(index);
}

void TfmMain::RefreshCategoryCombo(TCategoryCombo* combo, int catid)
{
    if (combo != cbCategory)
        catid = dm->Categories().CategoryIdAt(cbCategory->ListNumber(), cbCategory->currentIndex());
    dm->Categories().LoadCategories();
    TCategoryCombo::FillCategoryCombo(cbCategory->ListNumber(), cbCategory, 0, catid);
}
