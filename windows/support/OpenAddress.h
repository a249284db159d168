#pragma once

#include <QUrl>

class QWidget;

/// Shows `address` in the user's default browser. When no browser starts,
/// a message over `parent` says so and shows the address, which the user can
/// select and copy. Gives whether a browser was started.
bool OpenAddress(QWidget* parent, const QUrl& address);
