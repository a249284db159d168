#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QUrl>

/// The local web site of report_server.py, started for one test and stopped
/// with it. Its first path part chooses the answer (echo, empty, fail, slow,
/// redirect); Requests() lists the paths asked for so far (posted or fetched).
class TReportServer
{
public:
    TReportServer()
    {
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("python3")));
        m_process.setArguments({QStringLiteral("-u"), QStringLiteral(QP_REPORT_SERVER)});
        m_process.start();
        // The interpreter may be slow to start on a busy machine.
        for (int waited = 0; waited < 60000 && m_port == 0; waited += 100) {
            m_process.waitForReadyRead(100);
            ReadLines();
        }
    }
    ~TReportServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    TReportServer(const TReportServer&) = delete;
    TReportServer& operator=(const TReportServer&) = delete;

    bool IsRunning() const { return m_port != 0; }
    /// The site address whose answers follow `mode`.
    QUrl Site(const QString& mode) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/").arg(m_port).arg(mode));
    }
    QStringList Requests()
    {
        ReadLines();
        return m_requests;
    }

    /// The JSON an echo answer carries after the message's heading line.
    static QJsonObject EchoOf(const QString& message)
    {
        return QJsonDocument::fromJson(message.section(QLatin1Char('\n'), 1).toUtf8()).object();
    }

private:
    void ReadLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("PORT ")))
                m_port = line.mid(5).toInt();
            else if (line.startsWith(QStringLiteral("POST ")))
                m_requests.append(line.mid(5));
            else if (line.startsWith(QStringLiteral("GET ")))
                m_requests.append(line.mid(4));
        }
    }

    QProcess m_process;
    int m_port = 0;
    QStringList m_requests;
};
