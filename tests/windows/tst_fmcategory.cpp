/*
 * Qt Test cases for the TfmCategory dialog, most of them run through Execute with a script armed
 * by WhenModal beforehand, since Execute does not return until the dialog has closed. Each script
 * works the dialog's named children as a user would: it types a name, picks a kind, clicks palette
 * squares, then presses OK or Escape. After that the test checks Execute's result, the prompts
 * that TPrompt recorded and which fields of the TCategory changed. One list of names, filled once
 * in initTestCase, serves every case as the set that new names must not duplicate.
 */
#include "ModalDriver.h"
#include "PromptChecks.h"
#include "TColorPalette.h"
#include "TPrompt.h"
#include "TfmCategory.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

// Clicks the centre of square `index` so the selection goes through the palette's own mouse
// handling, as a real click would, instead of being set directly.
void ClickSquare(QDialog* dialog, int index)
{
    auto* palette = Child<TColorPalette>(dialog, "cpColor");
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->SquareRect(index).center());
}

} // namespace

class TestFmCategory : public QObject
{
    Q_OBJECT

private:
    // Names already used: the duplicate list.
    TUniStringList<TCategory> m_names;

private Q_SLOTS:
    void initTestCase()
    {
        FailOnUnscriptedPrompts();
        // Qt's test mode sends QStandardPaths to test locations, so nothing the dialog stores
        // reaches the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        // Add returns the new entry, whose name is then set; the duplicate rows of okChecksTheName
        // collide with "food" and "Rent".
        m_names.Add(QStringLiteral("food"))->name = QStringLiteral("food");
        m_names.Add(QStringLiteral("Rent"))->name = QStringLiteral("Rent");
    }
    // Qt Test calls init before every test function and every data row, so Shown() holds only the
    // prompts of the current row.
    void init() { TPrompt::Reset(); }

    void looksAsDescribed()
    {
        TfmCategory dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Category"));
        QVERIFY(dialog.width() >= 317 && dialog.height() >= 183);
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("rbExpense"))->isChecked());
        QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("rbIncome"))->text(), QStringLiteral("&Income"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btOk"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        auto* palette = dialog.findChild<TColorPalette*>(QStringLiteral("cpColor"));
        QCOMPARE(palette->Colors(), TfmCategory::PaletteColors());
        // 27 colours in 9 columns and 3 rows of 10-pixel cells, plus one pixel for each closing
        // border: 91 by 31.
        QCOMPARE(palette->sizeHint(), QSize(9 * 10 + 1, 3 * 10 + 1));
    }

    void paletteHasTheMarkedColours()
    {
        // Each channel takes the levels 153, 204, 255, with red changing fastest and blue slowest,
        // which gives 3×3×3 = 27 entries; index 13 = 1 + 3·1 + 9·1 is therefore 204 in every
        // channel, 0x04CCCCCC.
        const QList<TColor> colors = TfmCategory::PaletteColors();
        QCOMPARE(colors.size(), 27);
        QCOMPARE(colors.first(), 0x04999999u); // red, green, blue 153
        QCOMPARE(colors.at(1), 0x049999CCu);   // red 204 first
        QCOMPARE(colors.at(3), 0x0499CC99u);   // then green
        QCOMPARE(colors.at(9), 0x04CC9999u);   // blue changes slowest
        QCOMPARE(colors.last(), 0x04FFFFFFu);  // white
        QCOMPARE(QSet<TColor>(colors.begin(), colors.end()).size(), 27);
    }

    // opened is the category's name when the dialog opens, message is the prompt expected on OK
    // (empty when OK is accepted), and accepted is the name stored. The rows show that trailing
    // blanks are trimmed and leading ones kept, that the duplicate check ignores letter case and
    // trailing blanks and quotes the trimmed typed name, and that the category's own name ("Rent "
    // opened, "Rent" typed) does not count as a duplicate.
    void okChecksTheName_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("accepted");

        const QString empty = QStringLiteral("Category name should not be empty;");
        auto exists = [](const QString& name) {
            return QStringLiteral("Category \"%1\" already exist. Please use existing category or enter new one.")
                .arg(name);
        };
        QTest::newRow("empty") << ""
                               << "" << empty << "";
        QTest::newRow("blanks only") << "Old"
                                     << "   " << empty << "";
        QTest::newRow("new name") << ""
                                  << "Gifts"
                                  << ""
                                  << "Gifts";
        QTest::newRow("trailing blanks dropped") << ""
                                                 << "Gifts  "
                                                 << ""
                                                 << "Gifts";
        QTest::newRow("leading blanks kept") << ""
                                             << " Gifts"
                                             << ""
                                             << " Gifts";
        QTest::newRow("duplicate in another case") << ""
                                                   << "FOOD" << exists("FOOD") << "";
        QTest::newRow("duplicate with trailing blank") << ""
                                                       << "Rent " << exists("Rent") << "";
        QTest::newRow("rename only in letter case") << "food"
                                                    << "Food" << exists("Food") << "";
        QTest::newRow("unchanged name") << "food"
                                        << "food"
                                        << ""
                                        << "food";
        QTest::newRow("unchanged but for blanks") << "Rent "
                                                  << "Rent"
                                                  << ""
                                                  << "Rent";
    }
    void okChecksTheName()
    {
        QFETCH(QString, opened);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, accepted);

        // The answer is queued only for rows that expect a message.
        if (!message.isEmpty())
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        bool stayedOpen = false;
        // A refused name leaves the dialog open after OK; the script records that and rejects it
        // so Execute can return.
        WhenModal([&](QDialog* dialog) {
            auto* name = Child<QLineEdit>(dialog, "edName");
            QCOMPARE(name->text(), opened);
            name->setText(typed);
            Child<QPushButton>(dialog, "btOk")->click();
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                dialog->reject();
        });
        TCategory category{7, opened, 1, Colors::clWindowText, Colors::clWindow};
        TfmCategory dialog;
        const bool result = dialog.Execute(category, m_names);

        QCOMPARE(result, message.isEmpty());
        QCOMPARE(stayedOpen, !message.isEmpty());
        QCOMPARE(TPrompt::Shown(), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused or cancelled dialog writes nothing back, so the name stays as it was at open.
        QCOMPARE(category.name, result ? accepted : opened);
    }

    // typeId 1 is expense and 2 is income, and 0 opens on income. boxAtOpen and squareAtOpen are
    // the state shown on open, where -1 means no square is selected. A clWindow background opens
    // unchecked, and checking the box with no square chosen gives the last (white) colour. A
    // colour outside the palette opens checked with no square and is kept.
    void executeFillsTheCategory_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<TColor>("backcolor");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("boxAtOpen");
        QTest::addColumn<int>("squareAtOpen");
        QTest::addColumn<int>("expectedType");
        QTest::addColumn<TColor>("expectedBack");

        const QList<TColor> palette = TfmCategory::PaletteColors();
        QTest::newRow("new expense, square chosen")
            << 1 << Colors::clWindow << "square 1" << false << -1 << 1 << palette.at(1);
        QTest::newRow("box checked without a square: white")
            << 1 << Colors::clWindow << "check" << false << -1 << 1 << palette.last();
        QTest::newRow("coloured income opens on its square, unchecked")
            << 2 << palette.at(5) << "uncheck" << true << 5 << 2 << Colors::clWindow;
        QTest::newRow("rechecked takes the square back")
            << 2 << palette.at(5) << "uncheck, check" << true << 5 << 2 << palette.at(5);
        QTest::newRow("switched to income") << 1 << palette.at(2) << "income" << true << 2 << 2 << palette.at(2);
        QTest::newRow("unknown kind opens on income")
            << 0 << Colors::clWindow << "" << false << -1 << 2 << Colors::clWindow;
        QTest::newRow("colour outside the palette kept")
            << 1 << TColor(0x00123456) << "" << true << -1 << 1 << TColor(0x00123456);
    }
    void executeFillsTheCategory()
    {
        QFETCH(int, typeId);
        QFETCH(TColor, backcolor);
        QFETCH(QString, action);
        QFETCH(bool, boxAtOpen);
        QFETCH(int, squareAtOpen);
        QFETCH(int, expectedType);
        QFETCH(TColor, expectedBack);

        bool box = false;
        // -2 differs from the palette's "none" (-1), so a script that never ran cannot pass as an
        // empty selection.
        int square = -2;
        WhenModal([&](QDialog* dialog) {
            auto* colorBox = Child<QCheckBox>(dialog, "cbColor");
            box = colorBox->isChecked();
            square = Child<TColorPalette>(dialog, "cpColor")->SelectedIndex();
            // SkipEmptyParts makes an empty action mean no steps; "square N" takes N from after
            // the 7-character prefix, and "check" and "uncheck" both toggle the box, naming only
            // the state expected after the toggle.
            for (const QString& step : action.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                if (step.startsWith(QStringLiteral("square ")))
                    ClickSquare(dialog, step.mid(7).toInt());
                else if (step == QStringLiteral("check") || step == QStringLiteral("uncheck"))
                    colorBox->click();
                else if (step == QStringLiteral("income"))
                    Child<QRadioButton>(dialog, "rbIncome")->click();
            }
            Child<QPushButton>(dialog, "btOk")->click();
        });
        TCategory category{3, QStringLiteral("Books"), typeId, Colors::clWindowText, backcolor};
        TfmCategory dialog;
        QVERIFY(dialog.Execute(category, m_names));

        QCOMPARE(box, boxAtOpen);
        QCOMPARE(square, squareAtOpen);
        QCOMPARE(category.name, QStringLiteral("Books"));
        QCOMPARE(category.typeId, expectedType);
        QCOMPARE(category.backcolor, expectedBack);
        QCOMPARE(category.color, Colors::clWindowText);
        QCOMPARE(category.catid, 3);
    }

    // The last square clicked wins: 26 checks the box, then 13 gives 0x04CCCCCC.
    void choosingASquareChecksTheBox()
    {
        WhenModal([](QDialog* dialog) {
            ClickSquare(dialog, 26);
            QVERIFY(Child<QCheckBox>(dialog, "cbColor")->isChecked());
            ClickSquare(dialog, 13);
            Child<QPushButton>(dialog, "btOk")->click();
        });
        TCategory category{0, QStringLiteral("New"), 1, Colors::clWindowText, Colors::clWindow};
        TfmCategory dialog;
        QVERIFY(dialog.Execute(category, m_names));
        QCOMPARE(category.backcolor, TfmCategory::PaletteColors().at(13));
    }

    // Name, kind and colour are all changed before Escape, so each field is shown to survive a
    // cancel.
    void cancelLeavesTheCategory()
    {
        WhenModal([](QDialog* dialog) {
            Child<QLineEdit>(dialog, "edName")->setText(QStringLiteral("Other"));
            Child<QRadioButton>(dialog, "rbIncome")->click();
            ClickSquare(dialog, 4);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        const TColor back = TfmCategory::PaletteColors().at(1);
        TCategory category{3, QStringLiteral("Books"), 1, Colors::clBlue, back};
        TfmCategory dialog;
        QVERIFY(!dialog.Execute(category, m_names));
        QCOMPARE(category.name, QStringLiteral("Books"));
        QCOMPARE(category.typeId, 1);
        QCOMPARE(category.backcolor, back);
        QCOMPARE(category.color, Colors::clBlue);
    }
};

QTEST_MAIN(TestFmCategory)
#include "tst_fmcategory.moc"
