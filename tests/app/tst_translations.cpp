// The start loads the program's own translation and Qt's for the user's
// locale, so that its texts and the standard buttons read in the user's
// language. The translations here are tiny ones lrelease made in the build.

#include "Amounts.h"
#include "TTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <limits>

namespace {

const QString Folder = QStringLiteral(QP_TEST_QM_DIR);

QString NotANumber()
{
    return Amounts::AmountError(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programTextsReadInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("translated");
        QTest::newRow("its language") << "de_DE" << true;
        // A country without a file of its own takes its language's.
        QTest::newRow("another country") << "de_AT" << true;
        QTest::newRow("no translation") << "fr_FR" << false;
    }

    void programTextsReadInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(bool, translated);
        // A folder without translations is passed over for the next.
        const TTranslations translations(QLocale(locale), {QStringLiteral(":/none"), Folder}, Folder);
        QCOMPARE(translations.ProgramTranslated(), translated);
        QCOMPARE(NotANumber().startsWith(QStringLiteral("Der Betrag ist keine Zahl.")), translated);
        QCOMPARE(NotANumber().startsWith(QStringLiteral("The amount is not a number.")), !translated);
    }

    void standardButtonsReadInTheUsersLanguage()
    {
        const TTranslations translations(QLocale(QStringLiteral("de_DE")), {}, Folder);
        QVERIFY(translations.QtTranslated());
        QMessageBox box(QMessageBox::Question, QStringLiteral("Quillpurse"), QStringLiteral("?"), QMessageBox::Yes);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    }

    void translationsEndWithTheirObject()
    {
        {
            const TTranslations translations(QLocale(QStringLiteral("de_DE")), {Folder}, Folder);
            QVERIFY(NotANumber().startsWith(QStringLiteral("Der Betrag")));
        }
        QVERIFY(NotANumber().startsWith(QStringLiteral("The amount")));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
