#pragma once

#include <QString>
#include <QUrl>

class TIniStorage;

/// Where the program reaches its maker: the web site, the support e-mail
/// address, the user agent of its requests and how long a request may take.
/// Each is a setting with a default; the site is always HTTPS unless a caller
/// deliberately allows plain HTTP on this computer (see TReportSender).
struct TSupportSettings {
    QUrl site;
    /// The maker's company, shown in the About window.
    QUrl companySite;
    QString supportEmail;
    QString userAgent;
    int timeoutSeconds = 30;

    /// The settings stored in `storage`, the defaults for those missing.
    static TSupportSettings Read(const TIniStorage& storage);
    static TSupportSettings Defaults();
};

/// The maker's addresses, each relative to the site; `version` goes into the
/// query as a value, never as text spliced into the address.
namespace SupportAddresses {
QUrl ReportSubmission(const QUrl& site);
QUrl Download(const QUrl& site, const QString& version);
QUrl Support(const QUrl& site, const QString& version);
QUrl SiteHome(const QUrl& site, const QString& version);
} // namespace SupportAddresses
