#include "SupportSettings.h"

#include "ProgramVersion.h"
#include "Settings.h"

#include <QUrlQuery>

namespace {

using Settings::TKey;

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
QUrl AddressSetting(const TIniStorage& storage, TKey key, const QUrl& defaultValue)
{
    const QUrl address(Settings::ReadString(storage, key, QString()).trimmed(), QUrl::StrictMode);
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
    settings.site = QUrl(Settings::Default(TKey::SupportSite).toString());
    settings.companySite = QUrl(Settings::Default(TKey::SupportCompanySite).toString());
    settings.supportEmail = Settings::Default(TKey::SupportEmail).toString();
    settings.userAgent = QStringLiteral("Quillpurse/") + ProgramVersion();
    settings.timeoutSeconds = Settings::Default(TKey::SupportTimeout).toInt();
    return settings;
}

TSupportSettings TSupportSettings::Read(const TIniStorage& storage)
{
    TSupportSettings settings = Defaults();
    settings.site = AddressSetting(storage, TKey::SupportSite, settings.site);
    settings.companySite = AddressSetting(storage, TKey::SupportCompanySite, settings.companySite);
    settings.supportEmail = Settings::ReadString(storage, TKey::SupportEmail).trimmed();
    settings.userAgent = Settings::ReadString(storage, TKey::SupportUserAgent, settings.userAgent).trimmed();
    // A damaged time-out is not worth an error of its own: the default serves.
    settings.timeoutSeconds = Settings::ReadIntegerIn(storage, TKey::SupportTimeout, settings.timeoutSeconds);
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
