/*
 * Checks the input widgets. TCalcEdit evaluates a typed sum in the edit's locale, shows the result
 * formatted, and marks text that is no amount. TDateEdit shows a short date with a four-digit
 * year, replaces or empties invalid text on leaving, and can take today from a supplied source.
 * TCategoryCombo lists one category list plus an Add new... entry and draws swatches for coloured
 * categories. Focus changes are sent as events directly, and any prompt a step shows is scripted
 * through TPrompt first.
 */
#include "DisplayFormat.h"
#include "PromptChecks.h"
#include "TBudgetFixture.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"
#include "TPrompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

/// The field's amount; NaN, which equals nothing, when it holds none.
double AmountOf(const TCalcEdit& edit)
{
    return edit.Value().value_or(qQNaN());
}

// Sends the focus event straight to the widget, so focus-in and focus-out handling runs without
// the widget being shown or its window active.
void SendFocus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestInputWidgets : public QObject
{
    Q_OBJECT

private:
    // Expense list: (no category), Food, Rent, Add new...; income list: (no category), Salary, Add new...
    std::unique_ptr<TBudgetFixture> m_budget;
    // Catids by name, so data rows can name a category and the test can pass its id.
    QHash<QString, int> m_catids;

    // Replaces any earlier fixture and its catids, then reloads categories so the lists see the
    // new rows.
    void MakeBudget()
    {
        m_budget = std::make_unique<TBudgetFixture>();
        m_catids.clear();
        m_catids[QStringLiteral("Food")] = m_budget->AddCategoryRow(QStringLiteral("Food"), 1);
        m_catids[QStringLiteral("Rent")] = m_budget->AddCategoryRow(QStringLiteral("Rent"), 1);
        m_catids[QStringLiteral("Salary")] = m_budget->AddCategoryRow(QStringLiteral("Salary"), 2);
        dm->Categories().LoadCategories();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FailOnUnscriptedPrompts();
    }
    // Only the fixture needs releasing; the widgets are locals of each test.
    void cleanup() { m_budget.reset(); }

    void calcEditWorksOutTheSum_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<TCalcEdit::TReading>("reading");
        QTest::addColumn<double>("expected");

        // The edit starts at 42; text that is no amount must not stand for it.
        const auto amount = [](const char* name, const char* locale, const QString& typed, double expected) {
            // Rows that must evaluate to an amount, with reading Amount.
            QTest::newRow(name) << locale << typed << TCalcEdit::TReading::Amount << expected;
        };
        const auto refused = [](const char* name, const char* locale, const QString& typed,
                                TCalcEdit::TReading reading) {
            // Refused rows carry 0.0, which the test reads only for Amount rows.
            QTest::newRow(name) << locale << typed << reading << 0.0;
        };
        using enum TCalcEdit::TReading;
        amount("precedence", "en_US", "12.5+3*2", 18.5);
        amount("parentheses", "en_US", "(1+2)*3", 9.0);
        amount("leading minus", "en_US", "-4+10", 6.0);
        amount("negated group", "en_US", "-(2+3)", -5.0);
        amount("minus after operator", "en_US", "2*-3", -6.0);
        amount("division", "en_US", "10/4", 2.5);
        // Results are rounded to cents: 10/3 gives 3.33.
        amount("rounded to cents", "en_US", "10/3", 3.33);
        amount("blanks", "en_US", " 7 + 1 ", 8.0);
        amount("bare decimals", "en_US", ".5", 0.5);
        refused("empty is no amount", "en_US", "", Empty);
        refused("blanks only", "en_US", "   ", Empty);
        amount("zero", "en_US", "0", 0.0);
        amount("negative as typed", "en_US", "-15.30", -15.3);
        amount("grouped with decimals", "en_US", "1,234.50", 1234.5);
        amount("grouped whole", "en_US", "1,234", 1234.0);
        amount("grouped sum", "en_US", "1,000+2,500.25", 3500.25);
        amount("the largest amount", "en_US", "999,999,999.99", 999999999.99);
        amount("the smallest amount", "en_US", "-999999999.99", -999999999.99);
        refused("letters", "en_US", "abc", NotASum);
        refused("a trailing letter", "en_US", "7x", NotASum);
        refused("division by zero", "en_US", "1/0", NotASum);
        refused("dangling operator", "en_US", "3+", NotASum);
        refused("unclosed parenthesis", "en_US", "((2)", NotASum);
        // In en_US a comma is only a group separator: 1,234 is 1234, but 15,30 and 1,5, whose
        // groups are not three digits, are refused.
        refused("comma decimals", "en_US", "15,30", NotASum);
        refused("short group", "en_US", "1,5", NotASum);
        refused("two decimal points", "en_US", "1.2.3", NotASum);
        refused("exponent", "en_US", "1e5", NotASum);
        // 500 levels of nesting are refused as NotASum rather than evaluated.
        refused("deep nesting", "en_US", QString(500, u'(') + u'1' + QString(500, u')'), NotASum);
        refused("twenty nines", "en_US", "99999999999999999999", OutOfRange);
        // The range is -999,999,999.99 to 999,999,999.99; one cent past either end, typed or
        // reached by a sum, is OutOfRange.
        refused("a cent over the largest", "en_US", "1000000000", OutOfRange);
        refused("a quintillion, grouped", "en_US", "1,000,000,000,000,000", OutOfRange);
        refused("a sum past the largest", "en_US", "999999999.99+0.01", OutOfRange);
        refused("below the smallest", "en_US", "-999999999.99-0.01", OutOfRange);
        // In de_DE the comma is the decimal mark and the point groups; a point still reads as
        // decimals when not followed by exactly three digits, as in 1.5 and 15.30.
        amount("comma decimals", "de_DE", "15,30", 15.3);
        amount("comma decimals in a sum", "de_DE", "12,5+3*2", 18.5);
        amount("grouped with decimals", "de_DE", "1.234,50", 1234.5);
        amount("grouped millions", "de_DE", "1.000.000", 1000000.0);
        amount("point too", "de_DE", "1.5*2", 3.0);
        amount("point with cents", "de_DE", "15.30", 15.3);
        // 1.234 fits both readings, so it is Ambiguous rather than guessed.
        refused("point or group", "de_DE", "1.234", Ambiguous);
        refused("point or group in a sum", "de_DE", "2+1.000", Ambiguous);
        refused("two commas", "de_DE", "1,5,5", NotASum);
        // en_US marks in their en_US roles do not parse in de_DE.
        refused("point and comma swapped", "de_DE", "1,234.50", NotASum);
    }
    void calcEditWorksOutTheSum()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(TCalcEdit::TReading, reading);
        QFETCH(double, expected);

        TCalcEdit edit;
        edit.setLocale(QLocale(locale));
        edit.SetValue(42);
        // SetValue(42) then clear makes sure the typed text, not the earlier 42, is what gets
        // read.
        edit.clear();
        QTest::keyClicks(&edit, typed);
        double result = 0;
        // The static Evaluate gives the same reading as the edit, with no widget involved.
        QCOMPARE(TCalcEdit::Evaluate(typed, QLocale(locale), result), reading);
        const bool isAmount = reading == TCalcEdit::TReading::Amount;
        // Save reads the amount before Enter or leaving.
        QCOMPARE(edit.Value().has_value(), isAmount);
        if (isAmount)
            QCOMPARE(AmountOf(edit), expected);

        QSignalSpy enter(&edit, &TCalcEdit::EnterPressed);
        QTest::keyClick(&edit, Qt::Key_Return);
        // Enter emits EnterPressed whatever the text.
        QCOMPARE(enter.count(), 1);
        // An empty field is marked only once an amount is taken from it.
        QCOMPARE(edit.IsMarkedInvalid(), !isAmount && reading != TCalcEdit::TReading::Empty);
        if (isAmount) {
            QCOMPARE(AmountOf(edit), expected);
            // A taken amount is reformatted with grouping and two decimals.
            QCOMPARE(edit.text(), DisplayFormat::FormatFloat(QStringLiteral(",0.00"), expected, QLocale(locale)));
        } else {
            QVERIFY(!edit.Value());
            QCOMPARE(edit.text(), typed); // as typed, to be put right
        }
    }

    // shown is the text while the field has no focus, editing the text after focus-in, which has
    // no group separators; with decimalsAlwaysShown false only whole numbers lose their .00.
    void calcEditShowsAmounts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("decimalsAlwaysShown");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("editing");

        QTest::newRow("grouped") << "en_US" << 1234.5 << true << "1,234.50"
                                 << "1234.50";
        QTest::newRow("whole with decimals") << "en_US" << 12.0 << true << "12.00"
                                             << "12.00";
        QTest::newRow("whole without decimals") << "en_US" << 1234.0 << false << "1,234"
                                                << "1234";
        QTest::newRow("cents present") << "en_US" << 12.5 << false << "12.50"
                                       << "12.50";
        QTest::newRow("zero") << "en_US" << 0.0 << false << "0"
                              << "0";
        QTest::newRow("negative") << "en_US" << -3.0 << true << "-3.00"
                                  << "-3.00";
        QTest::newRow("comma locale") << "de_DE" << 1234.5 << true << "1.234,50"
                                      << "1234,50";
    }
    void calcEditShowsAmounts()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(bool, decimalsAlwaysShown);
        QFETCH(QString, shown);
        QFETCH(QString, editing);

        TCalcEdit edit;
        edit.setLocale(QLocale(locale));
        edit.SetDecimalsAlwaysShown(decimalsAlwaysShown);
        edit.SetValue(value);
        QCOMPARE(edit.text(), shown);
        // Focus-in swaps to the editing text without changing the value.
        SendFocus(&edit, QEvent::FocusIn);
        QCOMPARE(edit.text(), editing);
        QCOMPARE(AmountOf(edit), value);
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(edit.text(), shown);
    }

    void calcEditTakesTheSumWhenLeft()
    {
        TCalcEdit edit;
        edit.setLocale(QLocale(QStringLiteral("en_US")));
        edit.SetValue(5);
        SendFocus(&edit, QEvent::FocusIn);
        edit.selectAll();
        // 1000+2*(3-1) is 1000+2*2 = 1004, taken on focus-out and shown as 1,004.00.
        QTest::keyClicks(&edit, QStringLiteral("1000+2*(3-1)"));
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(AmountOf(edit), 1004.0);
        QCOMPARE(edit.text(), QStringLiteral("1,004.00"));

        // A later edit that is no sum stays as typed, marked, and stands for no amount.
        SendFocus(&edit, QEvent::FocusIn);
        // setText puts in the bad text without typing it.
        edit.setText(QStringLiteral("1004)"));
        SendFocus(&edit, QEvent::FocusOut);
        QVERIFY(!edit.Value());
        QCOMPARE(edit.text(), QStringLiteral("1004)"));
        QVERIFY(edit.IsMarkedInvalid());
        // The tooltip quotes the refused text.
        QVERIFY(edit.toolTip().contains(QStringLiteral("\"1004)\" is not an amount")));

        // Editing takes the mark off; leaving the field judges the text again.
        SendFocus(&edit, QEvent::FocusIn);
        QTest::keyClick(&edit, Qt::Key_End);
        // Backspace removes the ')' and leaves 1004.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QVERIFY(!edit.IsMarkedInvalid());
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(AmountOf(edit), 1004.0);
        QCOMPARE(edit.text(), QStringLiteral("1,004.00"));
    }

    void calcEditTakeValueSaysWhatIsWrong_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("message"); // its parts; none: the amount is taken
        QTest::addColumn<QString>("shown");       // the field's text afterwards; empty: as typed

        QTest::newRow("a trailing letter")
            << "en_US"
            << "7x" << QStringList({"\"7x\" is not an amount", "such as 1234.50"}) << QString();
        QTest::newRow("comma decimals") << "en_US"
                                        << "15,30" << QStringList({"\"15,30\" is not an amount", "1234.50+3"})
                                        << QString();
        QTest::newRow("point or group") << "de_DE"
                                        << "1.234" << QStringList({"\"1.234\" is ambiguous", "such as 1234,50"})
                                        << QString();
        QTest::newRow("twenty nines") << "en_US"
                                      << "99999999999999999999"
                                      << QStringList({"out of range", "between -999,999,999.99 and 999,999,999.99"})
                                      << QString();
        QTest::newRow("a quintillion") << "en_US"
                                       << "1,000,000,000,000,000"
                                       << QStringList({"1,000,000,000,000,000.00 is out of range", "999,999,999.99"})
                                       << QString();
        // Empty text is refused by TakeValue, unlike leaving the field, which marks nothing.
        QTest::newRow("empty") << "en_US"
                               << "" << QStringList({"The amount is empty", "such as 1234.50"}) << QString();
        QTest::newRow("zero typed") << "en_US"
                                    << "0" << QStringList() << "0.00";
        QTest::newRow("negative typed") << "en_US"
                                        << "-3" << QStringList() << "-3.00";
        QTest::newRow("an amount") << "en_US"
                                   << "12.5" << QStringList() << "12.50";
        // In en_US 1.234 is a decimal with three places and is taken rounded to 1.23.
        QTest::newRow("an amount with more decimals than shown") << "en_US"
                                                                 << "1.234" << QStringList() << "1.23";
    }
    void calcEditTakeValueSaysWhatIsWrong()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QStringList, message);
        QFETCH(QString, shown);

        TPrompt::Reset();
        TCalcEdit edit;
        edit.setLocale(QLocale(locale));
        edit.clear();
        QTest::keyClicks(&edit, typed);
        // An Ok answer is scripted only where a message is expected, so any other prompt would be
        // unscripted.
        if (!message.isEmpty())
            TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        // A refused TakeValue shows one prompt and marks the field.
        const std::optional<double> amount = edit.TakeValue();
        QCOMPARE(amount.has_value(), message.isEmpty());
        QCOMPARE(edit.IsMarkedInvalid(), !message.isEmpty());
        // Refused text stays as typed; an amount taken is shown as taken.
        QCOMPARE(edit.text(), shown.isEmpty() ? typed : shown);
        QCOMPARE(TPrompt::Shown().size(), message.isEmpty() ? 0 : 1);
        for (const QString& part : message)
            QVERIFY2(TPrompt::Shown().constLast().contains(part), qPrintable(TPrompt::Shown().constLast()));
    }

    // Emptied, the field holds no amount: leaving it marks nothing, taking
    // from it is refused, and the mark stays while the focus comes back.
    void calcEditClearedHoldsNoAmount()
    {
        TPrompt::Reset();
        TCalcEdit edit;
        edit.SetValue(12);
        // Clear empties both the text and the value.
        edit.Clear();
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.Value(), std::nullopt);
        SendFocus(&edit, QEvent::FocusIn);
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(edit.text(), QString());
        QVERIFY(!edit.IsMarkedInvalid());
        TPrompt::setNextAnswer(TPrompt::TAnswer::Ok);
        // Taking from the empty field is refused and shows one prompt, answered by the scripted
        // Ok.
        QCOMPARE(edit.TakeValue(), std::nullopt);
        SendFocus(&edit, QEvent::FocusIn);
        QVERIFY(edit.IsMarkedInvalid());
        QCOMPARE(TPrompt::Shown().size(), 1);
        // Typing takes the mark off and gives a value to take.
        QTest::keyClicks(&edit, QStringLiteral("4"));
        QVERIFY(!edit.IsMarkedInvalid());
        QCOMPARE(edit.TakeValue(), std::optional<double>(4.0));
    }

    void calcEditMarkIsAFrameAroundReadableText()
    {
        TCalcEdit edit;
        // A known size so the frame pixel can be read at a fixed place.
        edit.resize(120, 26);
        edit.setText(QStringLiteral("7x"));
        // Enter on text that is no sum marks the field.
        QTest::keyClick(&edit, Qt::Key_Return);
        QVERIFY(edit.IsMarkedInvalid());
        const QColor frame(220, 50, 47);
        // x = 1 at mid-height lies on the frame drawn round the field.
        QCOMPARE(edit.grab().toImage().pixelColor(1, edit.height() / 2), frame);
        QCOMPARE(edit.palette().color(QPalette::Text), QLineEdit().palette().color(QPalette::Text));

        // Setting a value removes the mark and its frame.
        edit.SetValue(7);
        QVERIFY(!edit.IsMarkedInvalid());
        QVERIFY(edit.grab().toImage().pixelColor(1, edit.height() / 2) != frame);
    }

    void dateEditShowsShortDateWithFullYear_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("en_GB") << "en_GB";
        QTest::newRow("de_DE") << "de_DE";
    }
    void dateEditShowsShortDateWithFullYear()
    {
        QFETCH(QString, locale);
        TDateEdit edit;
        edit.setLocale(QLocale(locale));
        edit.setDate(QDate(2003, 7, 4));
        QCOMPARE(edit.findChild<QLineEdit*>()->text(), DisplayFormat::ShortDate(QDate(2003, 7, 4), QLocale(locale)));
        // Each locale's short date must still show the four-digit year.
        QVERIFY(edit.findChild<QLineEdit*>()->text().contains(QStringLiteral("2003")));
        QVERIFY(edit.calendarPopup());
    }

    void dateEditReplacesInvalidTextByToday_data()
    {
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withModule");
        QTest::addColumn<QDate>("expected");

        // The field starts at 1/1/2010; the keys edit its end.
        const QDate moduleToday(2024, 2, 29);
        // Two backspaces cut the year short; the text no longer reads as a valid date, so the
        // module's today replaces it.
        QTest::newRow("year cut short") << 2 << "" << true << moduleToday;
        QTest::newRow("year removed") << 4 << "" << true << moduleToday;
        // Typing 23 after removing 10 makes 1/1/2023.
        QTest::newRow("valid date kept") << 2 << "23" << true << QDate(2023, 1, 1);
        // Without a today source the system date is used.
        QTest::newRow("no module: the clock") << 2 << "" << false << QDate::currentDate();
    }
    void dateEditReplacesInvalidTextByToday()
    {
        QFETCH(int, backspaces);
        QFETCH(QString, typed);
        QFETCH(bool, withModule);
        QFETCH(QDate, expected);

        if (withModule) {
            MakeBudget();
            dm->Period().SetToday(QDate(2024, 2, 29));
        }
        const QLocale locale(QStringLiteral("en_US"));
        TDateEdit edit;
        // The today source is set only when a module exists to answer it.
        if (withModule)
            edit.SetTodaySource([] { return dm->Period().Today(); });
        edit.setLocale(locale);
        edit.setDate(QDate(2010, 1, 1));
        SendFocus(&edit, QEvent::FocusIn);
        QTest::keyClick(&edit, Qt::Key_End);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, typed);
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(edit.date(), expected);
        QCOMPARE(edit.findChild<QLineEdit*>()->text(), DisplayFormat::ShortDate(expected, locale));
    }

    void dateEditThatMayBeEmpty_data()
    {
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // null: empty

        // The field starts at 1/1/2010; the keys edit its end.
        QTest::newRow("year cut short: empty") << 2 << "" << QDate();
        QTest::newRow("year removed: empty") << 4 << "" << QDate();
        QTest::newRow("valid date kept") << 2 << "23" << QDate(2023, 1, 1);
    }
    void dateEditThatMayBeEmpty()
    {
        QFETCH(int, backspaces);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);

        const QLocale locale(QStringLiteral("en_US"));
        TDateEdit edit;
        edit.setLocale(locale);
        // With an empty text set, a new edit starts empty and shows that text.
        edit.SetEmptyText(QStringLiteral("no end date"));
        auto* text = edit.findChild<QLineEdit*>();
        QVERIFY(edit.IsEmpty());
        QCOMPARE(edit.NullableDate(), QDate());
        QCOMPARE(text->text(), QStringLiteral("no end date"));

        edit.SetNullableDate(QDate(2010, 1, 1));
        QVERIFY(!edit.IsEmpty());
        SendFocus(&edit, QEvent::FocusIn);
        QTest::keyClick(&edit, Qt::Key_End);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, typed);
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(edit.NullableDate(), expected);
        QCOMPARE(text->text(),
                 expected.isValid() ? DisplayFormat::ShortDate(expected, locale) : QStringLiteral("no end date"));

        // A field that may not be empty shows today for no date.
        TDateEdit never;
        never.SetTodaySource([] { return QDate(2024, 2, 29); });
        // No empty text is set, so a null date becomes today from the source.
        never.SetNullableDate(QDate());
        QVERIFY(!never.IsEmpty());
        QCOMPARE(never.NullableDate(), QDate(2024, 2, 29));
    }

    void dateEditStepsFromEmptyToToday_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("up") << int(Qt::Key_Up);
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("page up") << int(Qt::Key_PageUp);
    }
    // An empty field starts at today, not at the calendar's earliest date.
    void dateEditStepsFromEmptyToToday()
    {
        QFETCH(int, key);
        const QDate expected(2024, 2, 29);
        const QLocale locale(QStringLiteral("en_US"));
        TDateEdit edit;
        edit.setLocale(locale);
        edit.SetTodaySource([] { return QDate(2024, 2, 29); });
        edit.SetEmptyText(QStringLiteral("no end date"));
        QVERIFY(edit.IsEmpty());
        SendFocus(&edit, QEvent::FocusIn);
        // Each of these step keys lands on today.
        QTest::keyClick(&edit, static_cast<Qt::Key>(key));
        QCOMPARE(edit.NullableDate(), expected);
        QCOMPARE(edit.findChild<QLineEdit*>()->text(), DisplayFormat::ShortDate(expected, locale));
    }

    // list is passed to FillCategoryCombo; fallback is the index chosen when the category is not
    // found; category names the catid passed; selected is the entry expected current, empty for
    // none.
    void fillCategoryCombo_data()
    {
        QTest::addColumn<int>("beforeList");
        QTest::addColumn<QString>("beforeEntry");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("selected");

        // beforeList 0: the combo starts empty. An empty category means catid 0.
        QTest::newRow("category selected") << 0 << "" << 1 << -1 << "Rent"
                                           << "Rent";
        QTest::newRow("refund list is the expense list") << 0 << "" << 3 << -1 << "Food"
                                                         << "Food";
        QTest::newRow("current category kept") << 1 << "Rent" << 1 << 0 << ""
                                               << "Rent";
        QTest::newRow("given category wins") << 1 << "Rent" << 1 << 0 << "Food"
                                             << "Food";
        // (no category) as the current entry is not kept; fallback 2 selects Rent.
        QTest::newRow("no category is not kept") << 1 << "(no category)" << 1 << 2 << ""
                                                 << "Rent";
        QTest::newRow("fallback") << 0 << "" << 1 << 2 << ""
                                  << "Rent";
        // A fallback past the list's end selects (no category).
        QTest::newRow("fallback past the end") << 0 << "" << 2 << 5 << ""
                                               << "(no category)";
        // A negative fallback leaves nothing selected.
        QTest::newRow("negative fallback") << 0 << "" << 1 << -1 << ""
                                           << "";
        // Food is not in the income list, so the fallback decides.
        QTest::newRow("category of the other kind") << 0 << "" << 2 << 0 << "Food"
                                                    << "(no category)";
        QTest::newRow("other kind, no fallback") << 0 << "" << 2 << -1 << "Food"
                                                 << "";
    }
    void fillCategoryCombo()
    {
        QFETCH(int, beforeList);
        QFETCH(QString, beforeEntry);
        QFETCH(int, list);
        QFETCH(int, fallback);
        QFETCH(QString, category);
        QFETCH(QString, selected);

        MakeBudget();
        TCategoryCombo combo;
        combo.SetCategories(&dm->Categories());
        // Loads a list and picks an entry first, to see whether it survives the refill.
        if (beforeList > 0) {
            combo.LoadList(beforeList);
            combo.setCurrentIndex(combo.findText(beforeEntry));
        }
        TCategoryCombo::FillCategoryCombo(list, &combo, fallback, m_catids.value(category, 0));
        QCOMPARE(combo.ListNumber(), list);
        // One combo entry per item of the chosen list, the last being Add new....
        QCOMPARE(combo.count(), dm->Categories().CategoryList(list)->Count());
        QCOMPARE(combo.itemText(combo.count() - 1), QStringLiteral("Add new..."));
        QCOMPARE(combo.currentText(), selected);
        // currentIndex is -1 exactly when no entry is expected.
        QCOMPARE(combo.currentIndex() < 0, selected.isEmpty());
    }

    void addNewCancelledRestoresTheEntry_data()
    {
        QTest::addColumn<bool>("throughList");
        QTest::newRow("keyboard on the closed combo") << false;
        QTest::newRow("chosen in the opened list") << true;
    }
    void addNewCancelledRestoresTheEntry()
    {
        QFETCH(bool, throughList);
        MakeBudget();
        TCategoryCombo combo;
        combo.SetCategories(&dm->Categories());
        combo.show();
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, m_catids.value(QStringLiteral("Rent")));
        QList<int> asked;
        // The handler records the list it was asked about and returns AddCategory's result.
        combo.SetAddNewHandler([&asked](int list) {
            asked.append(list);
            return dm->Categories().AddCategory(list); // the scripted editor cancels
        });

        if (throughList) {
            combo.showPopup();
            // End moves to Add new..., the last entry, and Return chooses it; on the closed combo
            // End alone selects it.
            QTest::keyClick(combo.view(), Qt::Key_End);
            QTest::keyClick(combo.view(), Qt::Key_Return);
        } else {
            QTest::keyClick(&combo, Qt::Key_End);
        }
        QCOMPARE(asked, QList<int>{1});
        // After the cancel Rent is current again and no category was added: still three.
        QCOMPARE(combo.currentText(), QStringLiteral("Rent"));
        QCOMPARE(dm->Categories().AllCategories.Count(), 3);
    }

    void comboListIsWiderWithFixedRows()
    {
        MakeBudget();
        TCategoryCombo combo;
        combo.SetCategories(&dm->Categories());
        combo.SetItemHeight(40);
        combo.setMaxVisibleItems(10);
        combo.resize(200, combo.sizeHint().height());
        combo.show();
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, 0);
        combo.showPopup();
        // The opened list is 300 px wide though the combo is 200, and each row keeps the fixed 40
        // px.
        QCOMPARE(combo.view()->window()->width(), 300);
        for (int row = 0; row < combo.count(); ++row)
            QCOMPARE(combo.view()->visualRect(combo.model()->index(row, 0)).height(), 40);
        combo.hidePopup();

        // Entries never get lower than the text needs.
        combo.SetItemHeight(1);
        // SetItemHeight(1) is raised to the font height + 2.
        QCOMPARE(combo.ItemHeight(), combo.fontMetrics().height() + 2);
    }

    void typingOpensTheList()
    {
        MakeBudget();
        TCategoryCombo combo;
        combo.SetCategories(&dm->Categories());
        combo.show();
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, 0);
        // Typing R opens the list with Rent current.
        QTest::keyClick(&combo, Qt::Key_R);
        QVERIFY(combo.view()->isVisible());
        QCOMPARE(combo.view()->currentIndex().data().toString(), QStringLiteral("Rent"));
        combo.hidePopup();
    }

    void swatchOnlyForColouredCategories_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("swatch");
        QTest::newRow("no category") << "(no category)" << false;
        QTest::newRow("coloured") << "Food" << true;
        QTest::newRow("default colours") << "Rent" << false;
        QTest::newRow("Add new...") << "Add new..." << false;
    }
    void swatchOnlyForColouredCategories()
    {
        QFETCH(QString, entry);
        QFETCH(bool, swatch);

        MakeBudget();
        // Food gets a back colour of its own, which the test expects to paint blue; Rent keeps its
        // defaults.
        TCategory food{m_catids.value(QStringLiteral("Food")), QStringLiteral("Food"), 1, Colors::clWindowText,
                       0x04FF0000u};
        dm->Categories().UpdateCategory(food);
        dm->Categories().LoadCategories();
        TCategoryCombo combo;
        combo.SetCategories(&dm->Categories());
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, 0);
        const int row = combo.findText(entry);
        // Only the coloured category's entry has a swatch category; (no category) and Add new...
        // have none.
        QCOMPARE(combo.SwatchCategory(row) != nullptr, swatch);

        // One entry is painted into a white 120x15 image, so colour at its right end can only come
        // from a swatch.
        QImage image(120, 15, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette.setColor(QPalette::Base, Qt::white);
        option.palette.setColor(QPalette::Text, Qt::black);
        combo.itemDelegate()->paint(&painter, option, combo.model()->index(row, 0));
        painter.end();
        // The swatch fills the right end of the entry with the back colour.
        const QColor atSwatch = image.pixelColor(image.width() - 7, image.height() / 2);
        QCOMPARE(atSwatch == QColor(0, 0, 255), swatch);
    }
};

QTEST_MAIN(TestInputWidgets)
#include "tst_inputwidgets.moc"
