#include "PromptChecks.h"
#include "TApplication.h"
#include "TDbError.h"
#include "TPrompt.h"

#include <QTest>

namespace {

// An object whose handler fails the way a data operation can.
class TFailing : public QObject
{
protected:
    void customEvent(QEvent*) override { throw TDbError(26, QStringLiteral("The file is damaged.")); }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FailOnUnscriptedPrompts(); }

    void anUncaughtErrorIsShownAndTheLoopGoesOn()
    {
        TPrompt::Reset();
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        TFailing failing;
        QEvent event(QEvent::User);
        QVERIFY(!QApplication::sendEvent(&failing, &event));
        QCOMPARE(TPrompt::Shown(), QStringList({QStringLiteral("The file is damaged.")}));
        // No display name of its own, which Qt would add to every window title.
        QCOMPARE(QApplication::applicationDisplayName(), QApplication::applicationName());
    }
};

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
