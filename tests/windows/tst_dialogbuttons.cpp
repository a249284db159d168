/*
 * Checks the buttons of five small dialogs, each built by name through MakeDialog. The first test
 * expects exactly one button box in each dialog, with the expected standard buttons. Every push
 * button must belong to that box, and a named default button must carry the accept role. The
 * second test presses Esc while the dialog runs modally and expects exec to return Rejected.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "SupportSettings.h"
#include "TfmAbout.h"
#include "TfmBackupSetup.h"
#include "TfmCategory.h"
#include "TfmDBPassword.h"
#include "TfmSetDBPassword.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <memory>

// The small dialogs' buttons: Qt's standard buttons in the platform's order,
// the default where the user expects it, and Esc closing as Cancel does.

namespace {

std::unique_ptr<QDialog> MakeDialog(const QString& name)
{
    if (name == "category")
        return std::make_unique<TfmCategory>();
    if (name == "password")
        return std::make_unique<TfmDBPassword>();
    if (name == "new password")
        return std::make_unique<TfmSetDBPassword>();
    if (name == "backup settings")
        return std::make_unique<TfmBackupSetup>();
    // Any other name, including the about row's, gives the About dialog built from default support
    // settings.
    return std::make_unique<TfmAbout>(TSupportSettings::Defaults());
}

} // namespace

class TestDialogButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FailOnUnscriptedPrompts(); }

    void standardButtonsAndDefault_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("defaultText");
        // The standard buttons are stored as an int, so a combination of flags compares as one
        // number.
        const int okCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
        QTest::newRow("category") << "category" << okCancel << "btOk"
                                  << "OK";
        QTest::newRow("password") << "password" << okCancel << "btOk"
                                  << "OK";
        // A caption of its own stays, as a button of the box.
        QTest::newRow("new password") << "new password" << int(QDialogButtonBox::Cancel) << "btSet"
                                      << "Set";
        QTest::newRow("backup settings") << "backup settings" << int(QDialogButtonBox::Save | QDialogButtonBox::Cancel)
                                         << "btSave"
                                         << "Save";
        QTest::newRow("about") << "about" << int(QDialogButtonBox::Ok) << "btOk"
                               << "OK";
    }

    void standardButtonsAndDefault()
    {
        QFETCH(QString, dialog);
        QFETCH(int, standard);
        QFETCH(QString, defaultName);
        QFETCH(QString, defaultText);
        const std::unique_ptr<QDialog> window = MakeDialog(dialog);
        const QList<QDialogButtonBox*> boxes = window->findChildren<QDialogButtonBox*>();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(int(boxes.constFirst()->standardButtons()), standard);
        // Every push button of the dialog is one of the box's.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            QVERIFY2(boxes.constFirst()->buttonRole(button) != QDialogButtonBox::InvalidRole,
                     qPrintable(button->text()));
        auto* preferred = window->findChild<QPushButton*>(defaultName);
        QVERIFY(preferred);
        QVERIFY(preferred->isDefault());
        QCOMPARE(preferred->text(), defaultText);
        // The default button must also carry the accept role, so pressing Enter accepts the dialog
        // as OK would.
        QCOMPARE(boxes.constFirst()->buttonRole(preferred), QDialogButtonBox::AcceptRole);
    }

    void escapeCloses_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* name : {"category", "password", "new password", "backup settings", "about"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void escapeCloses()
    {
        QFETCH(QString, dialog);
        const std::unique_ptr<QDialog> window = MakeDialog(dialog);
        bool rejected = false;
        // The callback gets the dialog that is showing. Esc goes to the focused widget, or to the
        // dialog if nothing has focus, and the dialog must be hidden straight after.
        WhenModal([&rejected](QDialog* shown) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Escape);
            rejected = !shown->isVisible();
        });
        // exec returns only once the dialog has closed; a Rejected result shows that Esc acted as
        // Cancel.
        QCOMPARE(window->exec(), int(QDialog::Rejected));
        QVERIFY(rejected);
    }
};

QTEST_MAIN(TestDialogButtons)
#include "tst_dialogbuttons.moc"
