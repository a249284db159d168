/*
 * Checks, row by row, which file CommandLine::FileToOpen picks from the arguments, with
 * /work/folder as the working folder that relative paths are resolved against.
 */
#include "CommandLine.h"

#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileToOpen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("empty") << QStringList{""} << "";
        QTest::newRow("absolute path") << QStringList{"/home/ann/budget.qpdt"} << "/home/ann/budget.qpdt";
        // The launcher runs in another folder than the one the path was typed in.
        QTest::newRow("relative path") << QStringList{"budgets/home.qpdt"} << "/work/folder/budgets/home.qpdt";
        // From /work/folder, ../ climbs to /work and ./ is dropped, giving /work/old/home.qpdt.
        QTest::newRow("dots cleaned") << QStringList{"../old/./home.qpdt"} << "/work/old/home.qpdt";
        QTest::newRow("blanks and accents")
            << QStringList{"Haushalt für 2026.qpdt"} << "/work/folder/Haushalt für 2026.qpdt";
        // The file address is turned into a local path, with %20 decoded to a blank.
        QTest::newRow("local address") << QStringList{"file:///home/ann/My%20Budget.qpdt"}
                                       << "/home/ann/My Budget.qpdt";
        // A file address naming another host gives no file at all.
        QTest::newRow("remote address") << QStringList{"file://server/share/home.qpdt"} << "";
        // Only the first argument counts; the rest are ignored.
        QTest::newRow("first of several") << QStringList{"/a.qpdt", "/b.qpdt"} << "/a.qpdt";
    }

    void fileToOpen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(CommandLine::FileToOpen(arguments, QStringLiteral("/work/folder")), expected);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
