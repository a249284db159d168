/*
 * Builds the report's one-line system description from Qt's system information, with translatable
 * wording.
 */
#include "SystemText.h"

#include <QCoreApplication>
#include <QSysInfo>

QString SystemVersionText()
{
    return QCoreApplication::translate("SystemText", "%1 Version %2 %3")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
}
