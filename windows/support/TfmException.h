#pragma once

#include "ErrorReport.h"
#include "SupportSettings.h"
#include "TReportSender.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

/// The error report window: explains what happened, shows the short report
/// (operating system and error message), takes the user's notes and sends the
/// report to the maker's site when the user presses "Send error report". In
/// its second kind it takes a problem report or a suggestion the user starts.
class TfmException : public QDialog
{
    Q_OBJECT

public:
    TfmException(TReportKind kind, const QString& errorMessage, const QString& systemText,
                 const TSupportSettings& settings, QWidget* parent = nullptr,
                 TReportSender::TTransport transport = TReportSender::TTransport::HttpsOnly);

    TReportKind Kind() const { return m_kind; }

private:
    void SendClick();
    void CheckUpdatesClick();
    void SendFinished(bool received, const QString& message);

    TReportKind m_kind;
    TSupportSettings m_settings;
    TReportSender* m_sender;
    QPlainTextEdit* edExplanation;
    QPlainTextEdit* edReport;
    QPlainTextEdit* edNotes;
    QPushButton* btSend = nullptr;
    QPushButton* btCheckUpdates = nullptr;
};

/// Runs the error report window modally over `parent` with the settings of
/// the data module (the defaults without one) and the program's version.
void ShowErrorReport(QWidget* parent, TReportKind kind, const QString& errorMessage, const QString& systemText);

/// Makes the program's one error path (ReportError) show every error in the
/// error report window.
void InstallErrorReportWindow();
