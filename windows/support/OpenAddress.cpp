#include "OpenAddress.h"

#include <QDesktopServices>

void OpenAddress(const QUrl& address)
{
    QDesktopServices::openUrl(address);
}
