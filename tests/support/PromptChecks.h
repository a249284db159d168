#pragma once

#include "TPrompt.h"

#include <QTest>

/// Makes every message box or question that a window test did not script
/// with TPrompt::setNextAnswer fail the test with its text, instead of
/// waiting for a click that never comes.
inline void FailOnUnscriptedPrompts()
{
    TPrompt::setUnscriptedHandler([](const QString& text) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected message box: ") + text), __FILE__, __LINE__);
    });
}
