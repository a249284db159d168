#pragma once

#include "SupportSettings.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QNetworkReply;

/// Sends an error report's form fields to the maker's site as one
/// multipart/form-data POST and tells how it went with Finished. The request
/// runs while the event loop goes on, ends after the settings' time-out, and
/// goes only over HTTPS: a plain HTTP address or a redirect to one is refused
/// before anything is sent there.
class TReportSender : public QObject
{
    Q_OBJECT

public:
    /// Which addresses a report may go to.
    enum class TTransport {
        HttpsOnly,
        /// HTTPS, and plain HTTP to this computer's own loopback address
        /// (where nothing crosses a network): for a local test server.
        AllowLoopbackHttp,
    };

    explicit TReportSender(TSupportSettings settings, TTransport transport = TTransport::HttpsOnly,
                           QObject* parent = nullptr);

    /// Starts sending `fields` (name and value, in order); Finished follows
    /// later, never within this call. Does nothing while a report is on its way.
    void Send(const QList<QPair<QString, QString>>& fields);
    bool IsSending() const { return m_sending; }

    /// Whether a report may be sent to `address` first (`redirect` false) or
    /// after a redirect (`redirect` true: only ever HTTPS).
    bool MayContact(const QUrl& address, bool redirect) const;

Q_SIGNALS:
    /// The request has ended: `received` with the user's message on success
    /// ("Received response from ..."), else the message that names the support
    /// address.
    void Finished(bool received, const QString& message);

private:
    void ReplyFinished(QNetworkReply* reply);
    void Finish(bool received, const QString& message);

    TSupportSettings m_settings;
    TTransport m_transport;
    QNetworkAccessManager m_manager;
    bool m_sending = false;
};
