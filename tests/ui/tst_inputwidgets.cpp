#include "DisplayFormat.h"
#include "PromptChecks.h"
#include "TBudgetFixture.h"
#include "TCalcEdit.h"
#include "TCategoryCombo.h"
#include "TDateEdit.h"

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
    // Expense list: Unknown, Food, Rent, Add new...; income list: Unknown, Salary, Add new...
    std::unique_ptr<TBudgetFixture> m_budget;
    QHash<QString, int> m_catids;

    void MakeBudget()
    {
        m_budget = std::make_unique<TBudgetFixture>();
        m_catids.clear();
        m_catids[QStringLiteral("Food")] = m_budget->AddCategoryRow(QStringLiteral("Food"), 1);
        m_catids[QStringLiteral("Rent")] = m_budget->AddCategoryRow(QStringLiteral("Rent"), 1);
        m_catids[QStringLiteral("Salary")] = m_budget->AddCategoryRow(QStringLiteral("Salary"), 2);
        dm->LoadCategories();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        FailOnUnscriptedPrompts();
    }
    void cleanup() { m_budget.reset(); }

    void calcEditWorksOutTheSum_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");

        // The edit starts at 42; text that is no sum keeps it.
        QTest::newRow("precedence") << "en_US"
                                    << "12.5+3*2" << 18.5;
        QTest::newRow("parentheses") << "en_US"
                                     << "(1+2)*3" << 9.0;
        QTest::newRow("leading minus") << "en_US"
                                       << "-4+10" << 6.0;
        QTest::newRow("negated group") << "en_US"
                                       << "-(2+3)" << -5.0;
        QTest::newRow("minus after operator") << "en_US"
                                              << "2*-3" << -6.0;
        QTest::newRow("division") << "en_US"
                                  << "10/4" << 2.5;
        QTest::newRow("rounded to cents") << "en_US"
                                          << "10/3" << 3.33;
        QTest::newRow("blanks") << "en_US"
                                << " 7 + 1 " << 8.0;
        QTest::newRow("bare decimals") << "en_US"
                                       << ".5" << 0.5;
        QTest::newRow("empty is zero") << "en_US"
                                       << "" << 0.0;
        QTest::newRow("letters") << "en_US"
                                 << "abc" << 42.0;
        QTest::newRow("division by zero") << "en_US"
                                          << "1/0" << 42.0;
        QTest::newRow("dangling operator") << "en_US"
                                           << "3+" << 42.0;
        QTest::newRow("unclosed parenthesis") << "en_US"
                                              << "((2)" << 42.0;
        QTest::newRow("group separator") << "en_US"
                                         << "1,5" << 42.0;
        QTest::newRow("two decimal points") << "en_US"
                                            << "1.2.3" << 42.0;
        QTest::newRow("deep nesting") << "en_US" << QString(500, u'(') + u'1' + QString(500, u')') << 42.0;
        QTest::newRow("comma decimals") << "de_DE"
                                        << "12,5+3*2" << 18.5;
        QTest::newRow("point too") << "de_DE"
                                   << "1.5*2" << 3.0;
        QTest::newRow("two commas") << "de_DE"
                                    << "1,5,5" << 42.0;
    }
    void calcEditWorksOutTheSum()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, expected);

        TCalcEdit edit;
        edit.setLocale(QLocale(locale));
        edit.SetValue(42);
        edit.clear();
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.Value(), expected); // Save reads the amount before Enter or leaving

        QSignalSpy enter(&edit, &TCalcEdit::EnterPressed);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(edit.Value(), expected);
        QCOMPARE(edit.text(), DisplayFormat::FormatFloat(QStringLiteral(",0.00"), expected, QLocale(locale)));
    }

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
        SendFocus(&edit, QEvent::FocusIn);
        QCOMPARE(edit.text(), editing);
        QCOMPARE(edit.Value(), value);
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
        QTest::keyClicks(&edit, QStringLiteral("1000+2*(3-1)"));
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(edit.Value(), 1004.0);
        QCOMPARE(edit.text(), QStringLiteral("1,004.00"));

        // A later invalid edit leaves the amount as it was.
        SendFocus(&edit, QEvent::FocusIn);
        edit.setText(QStringLiteral("1004)"));
        SendFocus(&edit, QEvent::FocusOut);
        QCOMPARE(edit.Value(), 1004.0);
        QCOMPARE(edit.text(), QStringLiteral("1,004.00"));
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
        QTest::newRow("year cut short") << 2 << "" << true << moduleToday;
        QTest::newRow("year removed") << 4 << "" << true << moduleToday;
        QTest::newRow("valid date kept") << 2 << "23" << true << QDate(2023, 1, 1);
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
            dm->SetToday(QDate(2024, 2, 29));
        }
        const QLocale locale(QStringLiteral("en_US"));
        TDateEdit edit;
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
        QTest::newRow("Unknown is not kept") << 1 << "Unknown" << 1 << 2 << ""
                                             << "Rent";
        QTest::newRow("fallback") << 0 << "" << 1 << 2 << ""
                                  << "Rent";
        QTest::newRow("fallback past the end") << 0 << "" << 2 << 5 << ""
                                               << "Unknown";
        QTest::newRow("negative fallback") << 0 << "" << 1 << -1 << ""
                                           << "";
        QTest::newRow("category of the other kind") << 0 << "" << 2 << 0 << "Food"
                                                    << "Unknown";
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
        if (beforeList > 0) {
            combo.LoadList(beforeList);
            combo.setCurrentIndex(combo.findText(beforeEntry));
        }
        TCategoryCombo::FillCategoryCombo(list, &combo, fallback, m_catids.value(category, 0));
        QCOMPARE(combo.ListNumber(), list);
        QCOMPARE(combo.count(), dm->CategoryList(list)->Count());
        QCOMPARE(combo.itemText(combo.count() - 1), QStringLiteral("Add new..."));
        QCOMPARE(combo.currentText(), selected);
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
        combo.show();
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, m_catids.value(QStringLiteral("Rent")));
        QList<int> asked;
        combo.SetAddNewHandler([&asked](int list) {
            asked.append(list);
            return dm->AddCategory(list); // the scripted editor cancels
        });

        if (throughList) {
            combo.showPopup();
            QTest::keyClick(combo.view(), Qt::Key_End);
            QTest::keyClick(combo.view(), Qt::Key_Return);
        } else {
            QTest::keyClick(&combo, Qt::Key_End);
        }
        QCOMPARE(asked, QList<int>{1});
        QCOMPARE(combo.currentText(), QStringLiteral("Rent"));
        QCOMPARE(dm->AllCategories.Count(), 3);
    }

    void comboListIsWiderWithFixedRows()
    {
        MakeBudget();
        TCategoryCombo combo;
        combo.SetItemHeight(40);
        combo.setMaxVisibleItems(10);
        combo.resize(200, combo.sizeHint().height());
        combo.show();
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, 0);
        combo.showPopup();
        QCOMPARE(combo.view()->window()->width(), 300);
        for (int row = 0; row < combo.count(); ++row)
            QCOMPARE(combo.view()->visualRect(combo.model()->index(row, 0)).height(), 40);
        combo.hidePopup();

        // Entries never get lower than the text needs.
        combo.SetItemHeight(1);
        QCOMPARE(combo.ItemHeight(), combo.fontMetrics().height() + 2);
    }

    void typingOpensTheList()
    {
        MakeBudget();
        TCategoryCombo combo;
        combo.show();
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, 0);
        QTest::keyClick(&combo, Qt::Key_R);
        QVERIFY(combo.view()->isVisible());
        QCOMPARE(combo.view()->currentIndex().data().toString(), QStringLiteral("Rent"));
        combo.hidePopup();
    }

    void swatchOnlyForColouredCategories_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("swatch");
        QTest::newRow("Unknown") << "Unknown" << false;
        QTest::newRow("coloured") << "Food" << true;
        QTest::newRow("default colours") << "Rent" << false;
        QTest::newRow("Add new...") << "Add new..." << false;
    }
    void swatchOnlyForColouredCategories()
    {
        QFETCH(QString, entry);
        QFETCH(bool, swatch);

        MakeBudget();
        TCategory food{m_catids.value(QStringLiteral("Food")), QStringLiteral("Food"), 1, Colors::clWindowText,
                       0x04FF0000u};
        dm->UpdateCategory(food);
        dm->LoadCategories();
        TCategoryCombo combo;
        TCategoryCombo::FillCategoryCombo(1, &combo, 0, 0);
        const int row = combo.findText(entry);
        QCOMPARE(combo.SwatchCategory(row) != nullptr, swatch);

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
