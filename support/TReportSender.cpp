/*
 * Posts a report's form fields as one multipart form to the site's submission address and turns
 * the outcome into a single Finished signal. Send checks the address with MayContact, builds the
 * request and wires the reply's redirected and finished signals. Every redirect passes MayContact
 * again, and ReplyFinished judges success from the network error and the HTTP status. m_sending is
 * set in Send and cleared only in Finish, so at most one request runs at a time.
 */
#include "TReportSender.h"

#include "ErrorReport.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace {

bool IsLoopback(const QUrl& address)
{
    const QString host = address.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

// The response body as text, in the character set the server names (UTF-8
// when it names none or one that is not known).
QString ResponseText(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const qsizetype at = contentType.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // From a header such as text/html; charset="utf-8"; x this takes the text after the eight
        // letters of charset= up to the next semicolon, then strips the quotes, leaving utf-8.
        QString charset = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        charset.remove(QLatin1Char('"'));
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

} // namespace

TReportSender::TReportSender(TSupportSettings settings, TTransport transport, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_transport(transport)
{
    // Nothing of the user's browsing is sent along, and nothing is kept.
    m_manager.setCookieJar(nullptr);
    // Replies are freed by deleteLater in ReplyFinished, after their status and body have been
    // read.
    m_manager.setAutoDeleteReplies(false);
}

bool TReportSender::MayContact(const QUrl& address, bool redirect) const
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    // Lowered first, so that a stored address written as HTTPS or Http compares the same.
    const QString scheme = address.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    return !redirect && m_transport == TTransport::AllowLoopbackHttp && scheme == QStringLiteral("http") &&
           IsLoopback(address);
}

void TReportSender::Send(const QList<QPair<QString, QString>>& fields)
{
    if (m_sending)
        return;
    m_sending = true;
    const QUrl address = SupportAddresses::ReportSubmission(m_settings.site);
    if (!MayContact(address, false)) {
        // Told like any other failure, and as late: the caller sees one way.
        QMetaObject::invokeMethod(
            this, [this] { Finish(false, ErrorReport::UnableToSendText(m_settings.supportEmail)); },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(address);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, m_settings.userAgent);
    // The setting is in seconds, the request wants milliseconds: the default 30 becomes 30000.
    request.setTransferTimeout(m_settings.timeoutSeconds * 1000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        body->append(part);
    }
    QNetworkReply* reply = m_manager.post(request, body);
    // The multipart body must live until the post ends; as the reply's child it is freed together
    // with it.
    body->setParent(reply);
    connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
        // Qt holds the redirect until redirectAllowed is emitted; an abort ends the reply with an
        // error, so ReplyFinished reports failure.
        if (MayContact(target, true))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { ReplyFinished(reply); });
}

void TReportSender::ReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without a status reads as 0 and fails too, as does any status outside 200 to 299,
    // such as 404.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        Finish(false, ErrorReport::UnableToSendText(m_settings.supportEmail));
        return;
    }
    Finish(true, ErrorReport::ReceivedText(m_settings.site.host(), ResponseText(reply)));
}

void TReportSender::Finish(bool received, const QString& message)
{
    // Cleared before the signal, so that a slot connected to Finished may call Send again.
    m_sending = false;
    Q_EMIT Finished(received, message);
}
