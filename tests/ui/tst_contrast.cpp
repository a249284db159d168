/*
 * Tests the contrast helpers and the item delegate that pick text, line and row colours against
 * the grounds they are painted on. Contrast::Ratio is checked against known pairs and for
 * symmetry. ReadableOn and RowTint are checked for properties their results must keep rather than
 * exact colours: reaching the required ratio, coming back unchanged when already enough, and
 * moving no further than needed. The last test paints a tree widget's rows through a
 * TReadableItemDelegate subclass in a dark and a light desktop theme and checks each row's ground
 * and text colour.
 */
#include "Contrast.h"
#include "DesktopThemes.h"
#include "TReadableItemDelegate.h"

#include <QTest>
#include <QTreeWidget>

// Text colours picked to read on the program's own colours.
class TestContrast : public QObject
{
    Q_OBJECT

private:
    // The delegate's option for an item, as the view paints it.
    class TOptionProbe : public TReadableItemDelegate
    {
    public:
        using TReadableItemDelegate::TReadableItemDelegate;
        // initStyleOption is protected in the delegate, so this subclass builds the option as a
        // view would: the viewport's palette and state, selection, and the Alternate feature on
        // odd rows, which of rows 0 to 2 is row 1 only.
        QStyleOptionViewItem Option(QTreeWidget& list, int row, bool selected) const
        {
            QStyleOptionViewItem option;
            option.initFrom(list.viewport());
            option.state |= QStyle::State_Active;
            if (selected)
                option.state |= QStyle::State_Selected;
            if (row % 2 == 1)
                option.features |= QStyleOptionViewItem::Alternate;
            initStyleOption(&option, list.model()->index(row, 0));
            return option;
        }
    };

private Q_SLOTS:
    void ratioFollowsTheStandard_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        // The ends of the scale: black on white gives 21, a colour on itself gives 1.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(120, 40, 200) << QColor(120, 40, 200) << 1.0;
        QTest::newRow("the grey that just reads on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("white on magenta") << QColor(Qt::white) << QColor(255, 0, 255) << 3.14;
    }
    void ratioFollowsTheStandard()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(Contrast::Ratio(first, second) - ratio) < 0.01,
                 qPrintable(QString::number(Contrast::Ratio(first, second))));
        // The ratio must not depend on which colour is passed first.
        QCOMPARE(Contrast::Ratio(second, first), Contrast::Ratio(first, second));
    }

    void readableTextMovesOnlyAsFarAsNeeded_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("darker");
        QTest::newRow("black on the pale green row") << QColor(204, 255, 204) << QColor(Qt::black) << true << false;
        QTest::newRow("dark theme text on the pale green row")
            << QColor(204, 255, 204) << QColor(230, 230, 230) << false << true;
        QTest::newRow("dark theme text on magenta") << QColor(255, 0, 255) << QColor(230, 230, 230) << false << true;
        QTest::newRow("dark theme text on yellow") << QColor(255, 255, 0) << QColor(230, 230, 230) << false << true;
        QTest::newRow("dark theme text on its own ground")
            << QColor(35, 35, 35) << QColor(230, 230, 230) << true << false;
        QTest::newRow("grey text on a dark ground") << QColor(35, 35, 35) << QColor(90, 90, 90) << false << false;
        QTest::newRow("red on a dark window") << QColor(53, 53, 53) << QColor(Qt::red) << false << false;
    }
    void readableTextMovesOnlyAsFarAsNeeded()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, wanted);
        QFETCH(bool, kept);
        QFETCH(bool, darker);
        const QColor text = Contrast::ReadableOn(background, wanted);
        // In every case the returned text reaches the minimum ratio on its ground.
        QVERIFY(Contrast::Ratio(background, text) >= Contrast::MinimumRatio);
        // `kept` means the wanted colour already reads and must come back unchanged.
        QCOMPARE(text == wanted, kept);
        if (!kept) {
            // A changed colour moves the way the row gives: darker on pale grounds such as the
            // green, magenta and yellow rows, not darker on the dark grounds.
            QCOMPARE(Contrast::Luminance(text) < Contrast::Luminance(wanted), darker);
            // Not further than needed: a little less of the change would not read.
            QVERIFY(Contrast::Ratio(background, text) < Contrast::MinimumRatio + 0.2);
        }
    }

    void linesStandOutAtALowerRatio_data()
    {
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<bool>("kept");
        QTest::newRow("red on white") << QColor(Qt::white) << QColor(255, 0, 0) << true;
        QTest::newRow("blue on a dark ground") << QColor(35, 35, 35) << QColor(0, 0, 255) << false;
        QTest::newRow("pale green on white") << QColor(Qt::white) << QColor(153, 255, 153) << false;
        QTest::newRow("green on a dark ground, under 4.5 but over 3")
            << QColor(35, 35, 35) << QColor(0, 128, 0) << true;
    }
    void linesStandOutAtALowerRatio()
    {
        QFETCH(QColor, ground);
        QFETCH(QColor, wanted);
        QFETCH(bool, kept);
        // Lines use GraphicRatio, a lower bar than text: green (0, 128, 0) on the dark ground is
        // kept although, by the row's name, it is under 4.5.
        const QColor line = Contrast::ReadableOn(ground, wanted, Contrast::GraphicRatio);
        QVERIFY(Contrast::Ratio(ground, line) >= Contrast::GraphicRatio);
        QCOMPARE(line == wanted, kept);
        if (!kept)
            QVERIFY(Contrast::Ratio(ground, line) < Contrast::GraphicRatio + 0.2);
    }

    void rowTintsStayQuietOnADarkField_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("kept");
        const QColor darkBase(35, 35, 35);
        const QColor lightText(230, 230, 230);
        QTest::newRow("pale green on a light field")
            << QColor(Qt::white) << QColor(204, 255, 204) << QColor(Qt::black) << true;
        QTest::newRow("a chosen navy on a light field")
            << QColor(Qt::white) << QColor(10, 20, 30) << QColor(Qt::black) << true;
        QTest::newRow("pale green on a dark field") << darkBase << QColor(204, 255, 204) << lightText << false;
        QTest::newRow("yellow on a dark field") << darkBase << QColor(255, 255, 0) << lightText << false;
        QTest::newRow("white on a dark field under dim text")
            << darkBase << QColor(Qt::white) << QColor(140, 140, 140) << false;
    }
    void rowTintsStayQuietOnADarkField()
    {
        QFETCH(QColor, base);
        QFETCH(QColor, tint);
        QFETCH(QColor, text);
        QFETCH(bool, kept);
        // RowTint gives the row colour for a tint on a field under given text; on a light field
        // both rows expect the tint itself back, even the navy.
        const QColor row = Contrast::RowTint(base, tint, text);
        if (kept) {
            QCOMPARE(row, tint);
            return;
        }
        // On a dark field the changed tint must still let the text read.
        QVERIFY2(Contrast::Ratio(row, text) >= Contrast::MinimumRatio, qPrintable(row.name()));
        // It must also stay close to the field, with a ratio under 1.6 against the base.
        QVERIFY2(Contrast::Ratio(row, base) < 1.6, qPrintable(row.name()));
        // Towards the tint: each channel moves its way, if at all.
        for (const auto channel : {&QColor::red, &QColor::green, &QColor::blue})
            QVERIFY2(((row.*channel)() - (base.*channel)()) * ((tint.*channel)() - (base.*channel)()) >= 0,
                     qPrintable(row.name()));
        // It must still differ from the base, so some of the tint shows.
        QVERIFY(row != base);
    }

    void tintedListRowsKeepReadableText_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark theme") << true;
        QTest::newRow("light theme") << false;
    }
    void tintedListRowsKeepReadableText()
    {
        QFETCH(bool, dark);
        // The theme is chosen before the list is built; each data row runs the same checks in one
        // theme.
        DesktopThemes::Use(dark);
        QTreeWidget list;
        list.setAlternatingRowColors(true);
        QPalette palette = list.palette();
        // Alternate rows get a pale green in either theme, a ground on which the dark theme's
        // light text would not read as it is.
        palette.setColor(QPalette::AlternateBase, QColor(204, 255, 204));
        list.setPalette(palette);
        // The list is its parent and deletes it.
        auto* probe = new TOptionProbe(&list);
        list.setItemDelegate(probe);
        for (const QString& text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
            list.addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
        // A dimmed line (already in the budget) stays dimmed but readable.
        list.topLevelItem(1)->setForeground(0, list.palette().brush(QPalette::Disabled, QPalette::Text));
        for (int row = 0; row < 3; ++row) {
            for (const bool selected : {false, true}) {
                const QStyleOptionViewItem option = probe->Option(list, row, selected);
                const QColor background = TReadableItemDelegate::Background(option);
                // Unselected odd rows show the alternate green; every other row shows Highlight
                // when selected or Base otherwise, so of three rows only row 1 unselected is
                // green.
                QCOMPARE(background, row % 2 == 1 && !selected
                                         ? QColor(204, 255, 204)
                                         : option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
                if (selected) // the theme's own pair
                    QCOMPARE(TReadableItemDelegate::TextColor(option), option.palette.color(QPalette::HighlightedText));
                else
                    QVERIFY2(Contrast::Ratio(background, TReadableItemDelegate::TextColor(option)) >= 4.5,
                             qPrintable(QStringLiteral("row %1").arg(row)));
            }
        }
        // Puts back the light theme so later tests start from it.
        DesktopThemes::Use(false);
    }
};

// QTEST_MAIN rather than a GUI-less main, since the tests build widgets.
QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
