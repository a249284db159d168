// A stand-in for a start of the program: it runs the single-instance guard
// and reports on its standard output whether it became the first instance.
// As the first instance it stays up, reporting each activation and each file
// handed to it (percent-encoded, one a line), until killed. Given a path as
// its argument, a later start hands it over and reports whether the first
// instance took it. A number of milliseconds in QP_ANSWER_TIMEOUT_MS
// shortens its wait for the answer.

#include "TSingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QUrl>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QString fileToOpen = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    TSingleInstance instance;
    bool shortWait = false;
    const int answerTimeoutMs = qEnvironmentVariableIntValue("QP_ANSWER_TIMEOUT_MS", &shortWait);
    if (shortWait)
        instance.SetAnswerTimeout(std::chrono::milliseconds(answerTimeoutMs));
    if (!instance.TryBecomePrimary(fileToOpen)) {
        out << "secondary" << Qt::endl;
        if (!fileToOpen.isEmpty())
            out << (instance.HandedOver() ? "handed over" : "no answer") << Qt::endl;
        return 0;
    }
    QObject::connect(&instance, &TSingleInstance::Activated, [&out] { out << "activated" << Qt::endl; });
    QObject::connect(&instance, &TSingleInstance::OpenFileRequested,
                     [&out](const QString& path) { out << "open " << QUrl::toPercentEncoding(path) << Qt::endl; });
    out << "primary" << Qt::endl;
    return QCoreApplication::exec();
}
