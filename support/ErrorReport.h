#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// What an error report is about: an error that reached the user, or a
/// problem or suggestion the user starts.
enum class TReportKind { Suggestion = 0, Error = 1 };

/// The report's texts and the form fields it is sent as.
namespace ErrorReport {

/// The report as the window shows it: the "OS: " line and the
/// "Error Message: " line, separated by a carriage return and line feed. File
/// and folder paths in the message are replaced by "<file>", so that the
/// report never names the user's files.
QString ReportText(const QString& systemText, const QString& errorMessage);

/// The form fields sent, in their order: type, version, report, notes. The
/// report and the notes are what the window shows; the report's lines are
/// sent separated by CR LF, the notes unchanged.
QList<QPair<QString, QString>> FormFields(TReportKind kind, const QString& version, const QString& report,
                                          const QString& notes);

/// What the user is told after a report was received: the host, a colon and
/// the response as it came.
QString ReceivedText(const QString& host, const QString& response);
/// What the user is told when the report could not be sent.
QString UnableToSendText(const QString& supportEmail);

} // namespace ErrorReport
