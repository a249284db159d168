/*
 * Checks the program under a device pixel ratio of 2. A saved window placement must round-trip as
 * the same device-independent rectangle, and one saved at 96 pixels per inch must restore
 * unscaled. SharpIcon pixmaps must render at 1x, 2x and 3x with their edges on the device pixel
 * grid, and the transactions grid must grab at twice its logical size. No visible caption may be
 * narrower than its text needs.
 */
#include "FormPlacement.h"
#include "Swatch.h"
#include "TIniStorage.h"
#include "TWindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

// The program on a desktop scaled to 200 % (the test runs with
// QT_SCALE_FACTOR=2): drawings at the screen's full resolution, placements
// kept in device-independent pixels, captions that fit.
class TestHiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        InitWindowTests();
        // Fails at once if the scale factor was not applied, since every size and ratio compared
        // below assumes exactly 2.
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void placementIsKeptInDeviceIndependentPixels_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("small") << QRect(50, 40, 250, 180);
        QTest::newRow("inside the screen") << QRect(30, 20, 320, 240);
    }
    void placementIsKeptInDeviceIndependentPixels()
    {
        QFETCH(QRect, geometry);
        QTemporaryDir dir;
        TIniStorage storage(dir.filePath(QStringLiteral("quillpurse.ini")));
        QWidget window;
        window.setGeometry(geometry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FormPlacement::Save(window, storage, QStringLiteral("fmTest\\"));
        const TIniStorage::TPlacementQuad quad = storage.ReadPlacementQuad(QStringLiteral("fmTest\\NormPos"), {});
        // The stored quad holds left, top and exclusive right and bottom: for the small row,
        // QRect(50, 40, 250, 180) has right() 299 and bottom() 219, so the quad is {50, 40, 300,
        // 220}.
        QCOMPARE(quad, (TIniStorage::TPlacementQuad{geometry.left(), geometry.top(), geometry.right() + 1,
                                                    geometry.bottom() + 1}));

        QWidget again;
        FormPlacement::Restore(again, storage, QStringLiteral("fmTest\\"));
        // A fresh widget given the saved placement must come back to the very same rectangle, not
        // one multiplied or divided by the ratio.
        QCOMPARE(again.geometry(), geometry);
    }

    void placementFromAnUnscaledDesktopStillFits()
    {
        // Kept at 100 %, where a logical inch is 96 pixels: the same
        // device-independent rectangle at 200 %.
        QTemporaryDir dir;
        TIniStorage storage(dir.filePath(QStringLiteral("quillpurse.ini")));
        storage.WriteInteger(QStringLiteral("fmTest\\PixelsPerInch"), 96);
        storage.WritePlacementQuad(QStringLiteral("fmTest\\NormPos"), {10, 12, 310, 212});
        QWidget window;
        window.setGeometry(0, 0, 100, 100);
        FormPlacement::Restore(window, storage, QStringLiteral("fmTest\\"));
        // Exclusive right and bottom give 310 - 10 = 300 by 212 - 12 = 200, so the quad is
        // expected to be applied as it stands under the ratio of 2.
        QCOMPARE(window.geometry(), QRect(10, 12, 300, 200));
    }

    void glyphsHaveFullResolutionPixmaps_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
        QTest::newRow("300 %") << 3.0;
    }
    void glyphsHaveFullResolutionPixmaps()
    {
        QFETCH(double, ratio);
        const QIcon icon =
            Swatch::SharpIcon(16, [](QPainter& painter) { painter.fillRect(QRectF(0, 0, 8, 16), Qt::red); });
        // The 16 x 16 logical size asked at each ratio must give 16 * ratio device pixels that
        // carry that ratio, not an upscaled 16 x 16 pixmap.
        const QImage image = icon.pixmap(QSize(16, 16), ratio).toImage();
        QCOMPARE(image.size(), QSize(16, 16) * ratio);
        QCOMPARE(image.devicePixelRatio(), ratio);
        // Drawn at that resolution: the edge at logical x = 8 falls between two device pixels.
        const int edge = int(8 * ratio);
        // At 3.0 the edge is 24: pixel 23 must be the filled red and pixel 24 fully transparent,
        // so no blended column lies on the edge.
        QCOMPARE(image.pixelColor(edge - 1, 0), QColor(Qt::red));
        QCOMPARE(image.pixelColor(edge, 0).alpha(), 0);
    }

    void mainWindowDrawsAtTheScreensResolution()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QCOMPARE(f.window->devicePixelRatio(), 2.0);
        // The grab is taken at the window's ratio; twice the logical size shows the grid painted
        // at device resolution.
        const QPixmap grid = f.ui.grTransactions->grab();
        QCOMPARE(grid.devicePixelRatio(), 2.0);
        QCOMPARE(grid.size(), f.ui.grTransactions->size() * 2);
    }

    void noCaptionIsClipped()
    {
        TWindowFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        for (QLabel* label : f.window->findChildren<QLabel*>()) {
            // Hidden, word-wrapped and empty labels are skipped; each other label needs its
            // minimum size hint's width and one line of font height.
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                continue;
            QVERIFY2(label->width() >= label->minimumSizeHint().width() &&
                         label->height() >= label->fontMetrics().height(),
                     qPrintable(label->text()));
        }
        for (QAbstractButton* button : f.window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            QVERIFY2(button->width() >= button->minimumSizeHint().width() &&
                         button->height() >= button->minimumSizeHint().height(),
                     qPrintable(button->text()));
        }
        for (QTabBar* tabs : f.window->findChildren<QTabBar*>()) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                QVERIFY2(tabs->tabRect(tab).width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)),
                         qPrintable(tabs->tabText(tab)));
        }
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
