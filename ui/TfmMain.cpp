/*
 * The main window, titled and opened at 1000 by 700.
 */
#include "TfmMain.h"

TfmMain::TfmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quillpurse"));
    resize(1000, 700);
}
