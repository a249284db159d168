#pragma once

#include "SupportSettings.h"

#include <QDialog>

class QLabel;

/// The About window: the program's name, its version from the build and the
/// maker's web site.
class TfmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfmAbout(const TSupportSettings& settings, QWidget* parent = nullptr);

    /// Shows the window modally over `parent` with the data module's settings.
    static void Execute(QWidget* parent);
};
