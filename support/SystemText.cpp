#include "SystemText.h"

#include <QSysInfo>

QString SystemVersionText()
{
    return QStringLiteral("%1 Version %2 %3")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
}
