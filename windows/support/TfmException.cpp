/*
 * Builds and runs the error and suggestion report window. The constructor fills a read-only
 * explanation and a read-only report from the error message and system text, leaves the notes memo
 * for the user, and wires Send and Check for updates to their handlers. SendClick hands the report
 * and notes to a TReportSender created with the window as its parent, and its Finished signal
 * comes back to SendFinished, which either confirms and closes or shows the error and keeps the
 * window open. ShowErrorReport picks settings and a parent and runs the window modally, and
 * InstallErrorReportWindow routes the program's error handler to it.
 */
#include "TfmException.h"

#include "KeyboardReach.h"
#include "OpenAddress.h"
#include "ProgramVersion.h"
#include "ReportError.h"
#include "SystemText.h"
#include "TPrompt.h"
#include "Tdm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text shown above the report when the window opens for an error, translated in the
// TfmException context.
QString ErrorExplanation()
{
    return QCoreApplication::translate(
        "TfmException",
        "We are sorry to admit, but something went wrong in Quillpurse.\n\n"
        "Quillpurse may continue to work fine after, however, we'd like to investigate this issue and fix the "
        "problem. To accomplish this task, we need your help. May Quillpurse submit the report below to our web "
        "site on your behalf? Also, could you please describe briefly what steps we should take to reproduce this "
        "issue?\n\n"
        "The report is confidential, and only the information below is included in the report.");
}

QString SuggestionExplanation()
{
    return QCoreApplication::translate(
        "TfmException", "If you believe there is something wrong with Quillpurse or you have a suggestion that "
                        "will improve Quillpurse, please fill the form below.\n\n"
                        "Please use the \"Error Report\" field to describe the issue.\n"
                        "This field is prefilled with information about your operating system.\n\n"
                        "The second field you can use to describe how to reproduce the issue.");
}

// All three memos are made here, so they share one setup: a vertical scroll bar that stays on even
// for short text, and Tab handling given to KeyboardReach::TabLeaves.
QPlainTextEdit* Memo(const QString& name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KeyboardReach::TabLeaves(*memo);
    return memo;
}

} // namespace

TfmException::TfmException(TReportKind kind, const QString& errorMessage, const QString& systemText,
                           const TSupportSettings& settings, QWidget* parent, TReportSender::TTransport transport)
    : QDialog(parent), m_kind(kind), m_settings(settings), m_sender(new TReportSender(settings, transport, this)),
      edExplanation(Memo(QStringLiteral("edExplanation"), this)), edReport(Memo(QStringLiteral("edReport"), this)),
      edNotes(Memo(QStringLiteral("edNotes"), this))
{
    setObjectName(QStringLiteral("fmException"));
    setSizeGripEnabled(true);
    const bool error = kind == TReportKind::Error;
    setWindowTitle(error ? tr("An error has occurred") : tr("Submit a Bug/Suggestion Report"));

    edExplanation->setReadOnly(true);
    edExplanation->setPlainText(error ? ErrorExplanation() : SuggestionExplanation());
    edReport->setReadOnly(true);
    edReport->setBackgroundRole(QPalette::Button);
    // The report's base colour is set to the button face colour, so the read-only report looks
    // like a panel, unlike the editable notes below it.
    QPalette face = edReport->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    edReport->setPalette(face);
    edReport->setPlainText(ErrorReport::ReportText(systemText, errorMessage));

    auto* laReport = new QLabel(tr("Error Report:"), this);
    laReport->setBuddy(edReport);
    auto* laNotes = new QLabel(tr("Additional notes (how to reproduce the issue):"), this);
    laNotes->setBuddy(edNotes);

    // Checking for updates opens the maker's site; it stays at the left.
    btCheckUpdates = new QPushButton(tr("Check for updates..."), this);
    btCheckUpdates->setObjectName(QStringLiteral("btCheckUpdates"));
    btCheckUpdates->setAutoDefault(false);
    // Sending keeps the window open until the site has answered.
    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole only places the button in the box; its clicked signal goes to SendClick and the
    // box's accepted signal is never connected, so pressing Send does not close the window by
    // itself.
    btSend = buttons->addButton(tr("Send error report"), QDialogButtonBox::AcceptRole);
    btSend->setObjectName(QStringLiteral("btSend"));
    btSend->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btCheckUpdates);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edExplanation, 3);
    layout->addWidget(laReport);
    layout->addWidget(edReport, 2);
    layout->addWidget(laNotes);
    layout->addWidget(edNotes, 3);
    layout->addLayout(bottom);
    resize(520, 480);
    // The buttons in the order they read: Check for updates, then Send.
    setTabOrder(edNotes, btCheckUpdates);
    setTabOrder(btCheckUpdates, btSend);
    edNotes->setFocus();

    connect(btSend, &QPushButton::clicked, this, Guarded(this, [this] { SendClick(); }));
    connect(btCheckUpdates, &QPushButton::clicked, this, Guarded(this, [this] { CheckUpdatesClick(); }));
    connect(m_sender, &TReportSender::Finished, this,
            Guarded(this, [this](bool received, const QString& message) { SendFinished(received, message); }));
}

void TfmException::SendClick()
{
    // A second request is not started while one is under way.
    if (m_sender->IsSending())
        return;
    // Only what the window shows is sent, as it is at this moment.
    const auto fields =
        ErrorReport::FormFields(m_kind, ProgramVersion(), edReport->toPlainText(), edNotes->toPlainText());
    // Send stays disabled until SendFinished runs, so the user cannot start a duplicate report.
    btSend->setEnabled(false);
    m_sender->Send(fields);
}

void TfmException::CheckUpdatesClick()
{
    // The download address is built from the configured site and the running version.
    OpenAddress(this, SupportAddresses::Download(m_settings.site, ProgramVersion()));
}

void TfmException::SendFinished(bool received, const QString& message)
{
    // Re-enabled before the visibility check, so the button works again whichever way this ends.
    btSend->setEnabled(true);
    if (!isVisible())
        return; // the user closed the window meanwhile: the report was abandoned
    if (received) {
        TPrompt::Message(this, message);
        accept();
    } else {
        // The window stays open so that the user can copy the report.
        TPrompt::Error(this, message);
    }
}

void ShowErrorReport(QWidget* parent, TReportKind kind, const QString& errorMessage, const QString& systemText)
{
    // Without a data module the built-in defaults are used instead of the stored settings.
    const TSupportSettings settings = dm ? TSupportSettings::Read(dm->Storage()) : TSupportSettings::Defaults();
    // With no parent given, the window goes over the active modal dialog, else over the active
    // window; both can be null, and the window then has no parent.
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TfmException window(kind, errorMessage, systemText, settings, parent);
    window.exec();
}

void InstallErrorReportWindow()
{
    // Every report through this handler is of the Error kind and carries the current system
    // version text.
    SetErrorReportHandler([](QWidget* parent, const QString& text) {
        ShowErrorReport(parent, TReportKind::Error, text, SystemVersionText());
    });
}
