// A stand-in for a start of the program: it runs the single-instance guard
// and reports on its standard output whether it became the first instance.
// As the first instance it stays up, reporting each activation, until killed.

#include "TSingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    TSingleInstance instance;
    if (!instance.TryBecomePrimary()) {
        out << "secondary" << Qt::endl;
        return 0;
    }
    QObject::connect(&instance, &TSingleInstance::Activated, [&out] { out << "activated" << Qt::endl; });
    out << "primary" << Qt::endl;
    return QCoreApplication::exec();
}
