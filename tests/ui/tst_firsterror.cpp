/*
 * Checks TFirstError: steps passed to Run all run even after one throws, Failed reports whether
 * any threw, and Rethrow raises the first exception caught, with its type kept, or returns
 * normally when none was.
 */
#include "TFirstError.h"

#include <QStringList>
#include <QTest>
#include <stdexcept>

class TestFirstError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyStepRunsAndTheFirstErrorIsThrown()
    {
        QStringList ran;
        TFirstError first;
        first.Run([&] { ran.append(QStringLiteral("one")); });
        QVERIFY(!first.Failed());
        first.Run([&] {
            ran.append(QStringLiteral("two"));
            throw std::runtime_error("first");
        });
        first.Run([&] {
            ran.append(QStringLiteral("three"));
            throw std::logic_error("second");
        });
        first.Run([&] { ran.append(QStringLiteral("four")); });
        QVERIFY(first.Failed());
        QCOMPARE(ran, QStringList({"one", "two", "three", "four"}));
        try {
            first.Rethrow();
            QFAIL("no error thrown");
        } catch (const std::runtime_error& error) {
            // The later logic_error is dropped; the runtime_error caught is the first one.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("first"));
        }
    }

    void nothingIsThrownWhenEveryStepRanToItsEnd()
    {
        TFirstError first;
        int ran = 0;
        first.Run([&] { ++ran; });
        first.Run([&] { ++ran; });
        QCOMPARE(ran, 2);
        // Returning normally is the pass condition here; a throw would fail the test.
        first.Rethrow();
    }
};

QTEST_GUILESS_MAIN(TestFirstError)
#include "tst_firsterror.moc"
