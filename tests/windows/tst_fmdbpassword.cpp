/*
 * Qt Test cases for the TfmDBPassword prompt, built directly with a file name and a rejected flag,
 * or shown through its static Execute. Execute returns true on OK or Return and writes the typed
 * text to its output string. On Cancel or Escape it returns false and leaves that string as it
 * was. The last case checks that TPrompt hands out queued answers in order and records each text
 * it shows.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TPrompt.h"
#include "TfmDBPassword.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestFmDBPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FailOnUnscriptedPrompts(); }

    void looksAsDescribed()
    {
        TfmDBPassword dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Budget file is protected"));
        QVERIFY(dialog.findChild<QLabel*>()->text() ==
                QStringLiteral("Please enter the password for your budget file:"));
        // Without a file named, no empty line for it.
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("laFile"))->isHidden());
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("laRejected"))->isHidden());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->echoMode(), QLineEdit::Password);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btOk"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->text(), QStringLiteral("Cancel"));
    }

    void okGivesTheTypedText()
    {
        WhenModal([](QDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"));
            QTest::keyClicks(edit, QStringLiteral("s3cr"));
            // The stored password must hold both parts, so non-ASCII text reaches the output
            // unchanged.
            edit->insert(QStringLiteral("\u00e9t")); // typed keys are ASCII only
            dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        });
        QString password = QStringLiteral("unchanged");
        // Empty options name no file, so the file line stays hidden as in looksAsDescribed.
        QVERIFY(TfmDBPassword::Execute(nullptr, {}, password));
        QCOMPARE(password, QStringLiteral("s3cr\u00e9t"));
    }

    void namesTheFileAndTellsAWrongPassword_data()
    {
        QTest::addColumn<bool>("rejected");
        QTest::newRow("first prompt") << false;
        QTest::newRow("after a wrong password") << true;
    }

    void namesTheFileAndTellsAWrongPassword()
    {
        QFETCH(bool, rejected);
        const QString fileName = QStringLiteral("/home/me/budgets/h\u00f6me.qpdt");
        // The file name has a non-ASCII letter so the label is shown to carry it as given; the
        // rejected text is set in both rows and only its visibility follows the flag.
        TfmDBPassword dialog(nullptr, {fileName, rejected});
        auto* file = dialog.findChild<QLabel*>(QStringLiteral("laFile"));
        QVERIFY(file->text().contains(fileName));
        QVERIFY(!file->isHidden());
        auto* told = dialog.findChild<QLabel*>(QStringLiteral("laRejected"));
        QCOMPARE(told->text(), QStringLiteral("The password entered did not open this file. Please try again."));
        QCOMPARE(told->isHidden(), !rejected);
    }

    void enterIsOk()
    {
        WhenModal([](QDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"));
            QTest::keyClicks(edit, QStringLiteral("typed"));
            // Return in the edit triggers the default OK button.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QString password;
        QVERIFY(TfmDBPassword::Execute(nullptr, {QStringLiteral("/tmp/b.qpdt")}, password));
        QCOMPARE(password, QStringLiteral("typed"));
    }

    void escapeCancelsAndKeepsTheOutput()
    {
        WhenModal([](QDialog* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("typed"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QString password = QStringLiteral("unchanged");
        QVERIFY(!TfmDBPassword::Execute(nullptr, {}, password));
        QCOMPARE(password, QStringLiteral("unchanged"));
    }

    void promptTakesQueuedAnswers()
    {
        TPrompt::Reset();
        TPrompt::setNextAnswer(TPrompt::TAnswer::Yes);
        TPrompt::setNextAnswer(TPrompt::TAnswer::No);
        // Yes is taken first and gives true, then No gives false; Shown lists both texts in the
        // order asked.
        QVERIFY(TPrompt::YesNo(nullptr, QStringLiteral("Delete?")));
        QVERIFY(!TPrompt::YesNo(nullptr, QStringLiteral("Really?")));
        QCOMPARE(TPrompt::Shown(), QStringList({QStringLiteral("Delete?"), QStringLiteral("Really?")}));
    }
};

QTEST_MAIN(TestFmDBPassword)
#include "tst_fmdbpassword.moc"
