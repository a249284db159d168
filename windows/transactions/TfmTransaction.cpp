#include "TfmTransaction.h"

#include "FormLabels.h"
#include "ReportError.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "Tdm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

TfmTransaction::TfmTransaction(QWidget* parent)
    : QDialog(parent), m_rbOutFlow(new QRadioButton(QCoreApplication::translate("TfmTransaction", "&Expense"), this)),
      m_rbInFlow(new QRadioButton(QCoreApplication::translate("TfmTransaction", "&Income"), this)),
      m_rbRefund(new QRadioButton(QCoreApplication::translate("TfmTransaction", "&Refund"), this)),
      m_edDate(new TDateEdit(this)), m_cbCategory(new TCategoryCombo(this)), m_edNotes(new QPlainTextEdit(this)),
      m_edAmount(new TCalcEdit(this))
{
    setObjectName(QStringLiteral("fmTransaction"));
    setWindowTitle(tr("Transaction"));

    m_rbOutFlow->setObjectName(QStringLiteral("rbOutFlow"));
    m_rbInFlow->setObjectName(QStringLiteral("rbInFlow"));
    m_rbRefund->setObjectName(QStringLiteral("rbRefund"));
    m_rbOutFlow->setChecked(true);
    // The buttons' list numbers: a refund is booked on an expense category.
    connect(m_rbOutFlow, &QRadioButton::toggled, this, [this](bool on) {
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
    m_edDate->SetTodaySource([] { return dm->Period().Today(); });
    m_cbCategory->SetCategories(&dm->Categories());
    m_cbCategory->setObjectName(QStringLiteral("cbCategory"));
    m_cbCategory->SetItemHeight(13);
    m_cbCategory->setMaxVisibleItems(10);
    m_cbCategory->SetAddNewHandler([this](int list) { return AddNewCategory(list); });
    m_edNotes->setObjectName(QStringLiteral("edNotes"));
    m_edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edNotes->setTabChangesFocus(true);
    m_edNotes->setFixedHeight(m_edNotes->fontMetrics().lineSpacing() * 3 + 2 * m_edNotes->frameWidth() + 8);
    m_edAmount->setObjectName(QStringLiteral("edAmount"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btSave"));
    save->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(this, [this] { SaveClick(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_rbOutFlow);
    kinds->addWidget(m_rbInFlow);
    kinds->addWidget(m_rbRefund);
    kinds->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(FormLabels::Decoration(QColor(0, 160, 0), QColor(0, 255, 0), this), 0, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(kinds, 0, 1);
    grid->addWidget(FormLabels::FieldLabel(QStringLiteral("&Date:"), m_edDate, this), 1, 0);
    grid->addWidget(m_edDate, 1, 1, Qt::AlignLeft);
    grid->addWidget(FormLabels::FieldLabel(QStringLiteral("&Category:"), m_cbCategory, this), 2, 0);
    grid->addWidget(m_cbCategory, 2, 1);
    auto* laNotes = FormLabels::FieldLabel(QStringLiteral("&Notes:"), m_edNotes, this);
    laNotes->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(laNotes, 3, 0);
    grid->addWidget(m_edNotes, 3, 1);
    grid->addWidget(FormLabels::FieldLabel(QStringLiteral("&Amount:"), m_edAmount, this), 4, 0);
    grid->addWidget(m_edAmount, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    m_cbCategory->setMinimumWidth(200);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(299, 224)));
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
    m_cbCategory->SetListNumber(list);
    m_listIndexes.at(list) = m_cbCategory->currentIndex();
    m_cbCategory->LoadList(list);
    // Moving between the two lists brings back the entry the destination
    // list showed when the user last left it; Expense and Refund share a list.
    const int index = m_previousList > 0 ? std::max(m_listIndexes.at(m_previousList), 0) : 0;
    m_previousList = list;
    if (index < m_cbCategory->count() && m_cbCategory->currentIndex() < 0)
        m_cbCategory->setCurrentIndex(index);
}

int TfmTransaction::AddNewCategory(int list)
{
    // The combo's own handler asks for the category: this is where the action starts.
    int catid = -1;
    RunReporting(this, [this, list, &catid] {
        const int remembered = m_cbCategory->RememberedIndex();
        catid = dm->Categories().AddCategory(list);
        if (catid < 1)
            return;
        TCategoryCombo::FillCategoryCombo(list, m_cbCategory, remembered, catid);
        if (m_categoriesChanged)
            m_categoriesChanged();
    });
    return catid;
}

void TfmTransaction::SaveClick()
{
    m_amount = m_edAmount->TakeValue();
    if (m_amount)
        accept();
}

bool TfmTransaction::Execute(TTransaction& transaction)
{
    m_amount.reset();
    m_edDate->setDate(transaction.date.isValid() ? transaction.date : dm->Period().Today());
    // An unknown kind opens as an expense; the record itself changes only on Save.
    int kind = transaction.typeId;
    if (kind < TransactionType::Expense || kind > TransactionType::Refund)
        kind = TransactionType::Expense;
    QRadioButton* button = kind == TransactionType::Income   ? m_rbInFlow
                           : kind == TransactionType::Refund ? m_rbRefund
                                                             : m_rbOutFlow;
    if (button->isChecked())
        KindClick(kind == TransactionType::Income ? 2 : 1);
    else
        button->setChecked(true);
    m_cbCategory->setCurrentIndex(dm->Categories().IndexOfCategory(kind, transaction.catid));
    m_edAmount->SetValue(kind == TransactionType::Expense ? transaction.outflow : transaction.inflow);
    m_edNotes->setPlainText(transaction.notes);

    m_edAmount->setFocus();
    if (exec() != QDialog::Accepted || !m_amount)
        return false;
    dm->Transactions().FillTransaction(transaction, SelectedKind(), m_edNotes->toPlainText(), *m_amount,
                                       m_cbCategory->currentIndex(), m_edDate->date());
    return true;
}
