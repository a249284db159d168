#include "SupportSettings.h"

#include "ProgramVersion.h"
#include "TIniStorage.h"

#include <QUrlQuery>

namespace {

const QString SiteKey = QStringLiteral("Support\\Site");
const QString CompanySiteKey = QStringLiteral("Support\\CompanySite");
const QString EmailKey = QStringLiteral("Support\\Email");
const QString UserAgentKey = QStringLiteral("Support\\UserAgent");
const QString TimeoutKey = QStringLiteral("Support\\Timeout");

// The defaults name a reserved domain: until the maker's real address is
// configured, nothing the user sends can reach a stranger.
const QString DefaultSite = QStringLiteral("https://www.quillpurse.example/");
const QString DefaultCompanySite = QStringLiteral("https://www.quillpurse.example/");
const QString DefaultEmail = QStringLiteral("support@quillpurse.example");
constexpr int DefaultTimeoutSeconds = 30;
constexpr int LongestTimeoutSeconds = 600;

// The site as a base address: a path that ends in a slash, so that relative
// paths go below it.
QUrl SiteBase(QUrl site)
{
    site.setQuery(QString());
    site.setFragment(QString());
    if (!site.path().endsWith(QLatin1Char('/')))
        site.setPath(site.path() + QLatin1Char('/'));
    return site;
}

// A stored address; the default when it is missing or not an address with a host.
QUrl AddressSetting(const TIniStorage& storage, const QString& key, const QUrl& defaultValue)
{
    const QUrl address(storage.ReadString(key, QString()).trimmed(), QUrl::StrictMode);
    return address.isValid() && !address.host().isEmpty() ? address : defaultValue;
}

QUrl WithVersion(QUrl address, const QString& version)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), version);
    address.setQuery(query);
    return address;
}

} // namespace

TSupportSettings TSupportSettings::Defaults()
{
    TSupportSettings settings;
    settings.site = QUrl(DefaultSite);
    settings.companySite = QUrl(DefaultCompanySite);
    settings.supportEmail = DefaultEmail;
    settings.userAgent = QStringLiteral("Quillpurse/") + ProgramVersion();
    settings.timeoutSeconds = DefaultTimeoutSeconds;
    return settings;
}

TSupportSettings TSupportSettings::Read(const TIniStorage& storage)
{
    TSupportSettings settings = Defaults();
    settings.site = AddressSetting(storage, SiteKey, settings.site);
    settings.companySite = AddressSetting(storage, CompanySiteKey, settings.companySite);
    settings.supportEmail = storage.ReadString(EmailKey, settings.supportEmail).trimmed();
    settings.userAgent = storage.ReadString(UserAgentKey, settings.userAgent).trimmed();
    // A damaged time-out is not worth an error of its own: the default serves.
    bool ok = false;
    const int timeout = storage.ReadString(TimeoutKey, QString()).trimmed().toInt(&ok);
    if (ok && timeout > 0 && timeout <= LongestTimeoutSeconds)
        settings.timeoutSeconds = timeout;
    return settings;
}

namespace SupportAddresses {

QUrl ReportSubmission(const QUrl& site)
{
    return SiteBase(site).resolved(QUrl(QStringLiteral("lib/bugreport.php")));
}

QUrl Download(const QUrl& site, const QString& version)
{
    return WithVersion(SiteBase(site).resolved(QUrl(QStringLiteral("download"))), version);
}

QUrl Support(const QUrl& site, const QString& version)
{
    return WithVersion(SiteBase(site).resolved(QUrl(QStringLiteral("support"))), version);
}

QUrl SiteHome(const QUrl& site, const QString& version)
{
    return WithVersion(SiteBase(site), version);
}

} // namespace SupportAddresses
