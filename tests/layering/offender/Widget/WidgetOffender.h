#pragma once

// Deliberately wrong: the layering check must reject this file.
#include <QDialog>
#include <QString>
