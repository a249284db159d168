#pragma once

#include <QUrl>

/// Shows `address` in the user's default browser. Whether a browser started
/// is not reported: the user sees it or not.
void OpenAddress(const QUrl& address);
