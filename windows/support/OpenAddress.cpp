/*
 * Opens an address with the desktop's handler and, when that fails, shows an error over `parent`
 * that holds the address so it can be copied.
 */
#include "OpenAddress.h"

#include "TPrompt.h"

#include <QCoreApplication>
#include <QDesktopServices>

bool OpenAddress(QWidget* parent, const QUrl& address)
{
    if (QDesktopServices::openUrl(address))
        return true;
    TPrompt::Error(parent, QCoreApplication::translate("OpenAddress",
                                                       "No web browser could be started to show the page. Copy this "
                                                       "address into a browser to open it:\n\n%1")
                               .arg(address.toString()));
    return false;
}
