#include "ErrorReport.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Every line break as CR LF, the form the report is sent in.
QString WithCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Error messages often name the budget file or a backup; the report names
// none: each absolute or home-relative path becomes "<file>".
QString WithoutPaths(const QString& text)
{
    // A quoted path may hold spaces; an unquoted one ends at the first.
    static const QRegularExpression quoted(QStringLiteral(R"("~?/[^"]*")"));
    static const QRegularExpression bare(QStringLiteral(R"((^|[\s'(\[=:])~?/[^\s"')\]]+)"));
    QString result = text;
    result.replace(quoted, QStringLiteral("\"<file>\""));
    result.replace(bare, QStringLiteral("\\1<file>"));
    return result;
}

} // namespace

namespace ErrorReport {

QString ReportText(const QString& systemText, const QString& errorMessage)
{
    // A message of several lines keeps them.
    return QStringLiteral("OS: ") + systemText + QCoreApplication::translate("ErrorReport", "\r\nError Message: ") +
           WithCrLf(WithoutPaths(errorMessage));
}

QList<QPair<QString, QString>> FormFields(TReportKind kind, const QString& version, const QString& report,
                                          const QString& notes)
{
    return {
        {QStringLiteral("type"), QString::number(static_cast<int>(kind))},
        {QStringLiteral("version"), version},
        {QStringLiteral("report"), WithCrLf(report)},
        {QStringLiteral("notes"), notes},
    };
}

QString ReceivedText(const QString& host, const QString& response)
{
    return QCoreApplication::translate("ErrorReport", "Received response from ") + host + QStringLiteral(":\n") +
           response;
}

QString UnableToSendText(const QString& supportEmail)
{
    return QCoreApplication::translate("ErrorReport",
                                       "Quillpurse was unable to send the report.\nPlease send it manually to ") +
           supportEmail + QCoreApplication::translate("ErrorReport", " (copy and paste error into the email message)");
}

} // namespace ErrorReport
