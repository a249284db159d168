/*
 * Runs the edit dialog for one transaction. The constructor puts the kind buttons, date, category
 * combo, notes and amount into a TEditorForm and adds Save and Cancel. Execute loads a record into
 * the controls, switches the category list to the record's kind, runs the dialog modally and, only
 * when Save produced an amount, writes the controls back through the data module. The kind buttons
 * drive the category list through KindClick.
 */
#include "TfmTransaction.h"

#include "EditorForm.h"
#include "ReportError.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// m_categories is bound to the combo in the initializer list, so the combo member must stay
// declared before it.
TfmTransaction::TfmTransaction(QWidget* parent)
    : QDialog(parent), m_rbOutFlow(new QRadioButton(QCoreApplication::translate("TfmTransaction", "&Expense"), this)),
      m_rbInFlow(new QRadioButton(QCoreApplication::translate("TfmTransaction", "&Income"), this)),
      m_rbRefund(new QRadioButton(QCoreApplication::translate("TfmTransaction", "&Refund"), this)),
      m_edDate(new TDateEdit(this)), m_cbCategory(new TCategoryCombo(this)), m_edNotes(new QPlainTextEdit(this)),
      m_edAmount(new TCalcEdit(this)), m_categories(*m_cbCategory)
{
    setObjectName(QStringLiteral("fmTransaction"));
    setWindowTitle(tr("Transaction"));

    auto* layout = new QVBoxLayout(this);
    CreateForm(*layout);
    layout->addStretch();
    CreateButtons(*layout);
    // The size is fixed at the layout's hint, but never under 299 by 224 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(299, 224)));
}

void TfmTransaction::CreateForm(QVBoxLayout& layout)
{
    m_rbOutFlow->setObjectName(QStringLiteral("rbOutFlow"));
    m_rbInFlow->setObjectName(QStringLiteral("rbInFlow"));
    m_rbRefund->setObjectName(QStringLiteral("rbRefund"));
    // Checked before the handlers are connected, so building the form calls no KindClick.
    m_rbOutFlow->setChecked(true);
    // The buttons' list numbers: a refund is booked on an expense category.
    connect(m_rbOutFlow, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires for the button being unchecked; only the newly checked button acts.
        if (on)
            KindClick(1);
    });
    connect(m_rbInFlow, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            KindClick(2);
    });
    connect(m_rbRefund, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            KindClick(1);
    });

    m_edDate->setObjectName(QStringLiteral("edDate"));
    // The handler is looked up when a category is added, not now, because it is set only after
    // construction.
    m_categories.SetUp(*this, [this] {
        if (m_categoriesChanged)
            m_categoriesChanged();
    });
    m_cbCategory->setMaxVisibleItems(10);
    m_cbCategory->setMinimumWidth(200);

    TEditorForm form(*this, layout, QColor(0, 160, 0), QColor(0, 255, 0), {m_rbOutFlow, m_rbInFlow, m_rbRefund});
    form.AddDate(tr("&Date:"), m_edDate);
    form.AddCategory(m_cbCategory);
    form.AddNotes(m_edNotes);
    form.AddAmount(m_edAmount);
}

void TfmTransaction::CreateButtons(QVBoxLayout& layout)
{
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btSave"));
    save->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    // Save runs SaveClick instead of accept, and SaveClick decides whether the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(this, [this] { SaveClick(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout.addWidget(buttons);
}

int TfmTransaction::SelectedKind() const
{
    if (m_rbInFlow->isChecked())
        return TransactionType::Income;
    if (m_rbRefund->isChecked())
        return TransactionType::Refund;
    return TransactionType::Expense;
}

void TfmTransaction::KindClick(int list)
{
    // Expense and Refund share a list.
    m_categories.ShowList(list);
}

void TfmTransaction::SaveClick()
{
    // TakeValue gives no value when the amount is not one to store, and the dialog then stays
    // open.
    m_amount = m_edAmount->TakeValue();
    if (m_amount)
        accept();
}

bool TfmTransaction::Execute(TTransaction& transaction)
{
    // Cleared so that a Save from an earlier Execute on this editor cannot count for this one.
    m_amount.reset();
    m_edDate->setDate(transaction.date.isValid() ? transaction.date : dm->Period().Today());
    // An unknown kind opens as an expense; the record itself changes only on Save.
    int kind = transaction.typeId;
    if (kind < TransactionType::Expense || kind > TransactionType::Refund)
        kind = TransactionType::Expense;
    QRadioButton* button = kind == TransactionType::Income   ? m_rbInFlow
                           : kind == TransactionType::Refund ? m_rbRefund
                                                             : m_rbOutFlow;
    // An already checked button emits no toggled signal, so its list is switched here directly;
    // otherwise checking the button switches the list through its handler.
    if (button->isChecked())
        KindClick(kind == TransactionType::Income ? 2 : 1);
    else
        button->setChecked(true);
    // Set after the list switch, because the index is into the list just shown.
    m_cbCategory->setCurrentIndex(dm->Categories().IndexOfCategory(kind, transaction.catid));
    // An expense shows its outflow; an income or a refund shows its inflow.
    m_edAmount->SetValue(kind == TransactionType::Expense ? transaction.outflow : transaction.inflow);
    m_edNotes->setPlainText(transaction.notes);

    m_edAmount->setFocus();
    if (exec() != QDialog::Accepted || !m_amount)
        return false;
    // The kind comes from the buttons as the user left them, not from the record.
    dm->Transactions().FillTransaction(transaction, SelectedKind(), m_edNotes->toPlainText(), *m_amount,
                                       m_cbCategory->currentIndex(), m_edDate->date());
    return true;
}
