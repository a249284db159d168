/*
 * Tells the user that a budget file is damaged and asks whether to restore a backup copy in its
 * place. CopyText turns the TDamagedFileOffer into the text about the chosen copy, and the dialog
 * shows it under the offer's problem text. TDamagedFileWindow is the registered window-side
 * handler: the data module's question comes through OfferBackupCopy, which runs the dialog and
 * answers true only when the user chooses Restore.
 */
#include "TfmDamagedFile.h"

#include "TWindowDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Dates use the user's locale in short format.
QString CopyText(const TDamagedFileOffer& offer)
{
    const QLocale locale;
    const TBackupCopy& copy = offer.Copy;
    // Without a valid last transaction date, the ", the last of" part is left out entirely.
    const QString last = copy.LastTransaction.isValid()
                             ? QCoreApplication::translate("TfmDamagedFile", ", the last of %1")
                                   .arg(locale.toString(copy.LastTransaction, QLocale::ShortFormat))
                             : QString();
    // A negative transaction count is shown as 0.
    return QCoreApplication::translate(
               "TfmDamagedFile",
               "The newest backup copy that opens with the file's password and passes the integrity check "
               "is \"%1\", made %2: %3 transactions%4.\n\nRestore puts a copy of it in the place of the "
               "budget file; the damaged file is kept as \"%5\".")
        .arg(Native(copy.FileName), locale.toString(copy.Made, QLocale::ShortFormat),
             locale.toString(std::max(copy.Transactions, 0)), last, Native(offer.KeptName));
}

// The window's side of the data module's question.
class TDamagedFileWindow final : public TWindowDialog<TDamagedFileDialog>
{
public:
    using TWindowDialog::TWindowDialog;
    bool OfferBackupCopy(const TDamagedFileOffer& offer) override
    {
        // Parented to the topmost modal window, if any, so the question is not hidden behind it.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : Owner().Parent();
        return TfmDamagedFile::Execute(offer, parent);
    }
};

const bool registered = TWindowDialogs::Add<TDamagedFileWindow>();

} // namespace

TfmDamagedFile::TfmDamagedFile(const TDamagedFileOffer& offer, QWidget* parent)
    : QDialog(parent), laProblem(new QLabel(offer.Problem, this)), laCopy(new QLabel(CopyText(offer), this)),
      btRestore(new QPushButton(tr("Restore"), this)), btCancel(new QPushButton(tr("Do not restore"), this))
{
    setObjectName(QStringLiteral("fmDamagedFile"));
    setWindowTitle(tr("Damaged budget file"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // Both texts can be selected and copied, for example the file names, and wrap at about 74
    // average characters.
    for (QLabel* label : {laProblem, laCopy}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 74);
    }
    laProblem->setObjectName(QStringLiteral("laProblem"));
    laCopy->setObjectName(QStringLiteral("laCopy"));

    auto* buttons = new QDialogButtonBox(this);
    btRestore->setObjectName(QStringLiteral("btRestore"));
    // Restore is the default button, so Enter restores.
    btRestore->setDefault(true);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addButton(btRestore, QDialogButtonBox::AcceptRole);
    buttons->addButton(btCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->addWidget(laProblem);
    text->addWidget(laCopy);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// "Do not restore", Escape and the close box give false.
bool TfmDamagedFile::Execute(const TDamagedFileOffer& offer, QWidget* parent)
{
    TfmDamagedFile dialog(offer, parent);
    return dialog.exec() == QDialog::Accepted;
}
