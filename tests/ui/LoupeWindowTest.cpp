// The loupe in the real window, driven by clicks and keys: a click shows
// the file's own pixels at 100 % around the point, one on each pixel of the
// screen; a second click, Escape or Z go back; a drag and the arrows pan
// (the arrows move the selection again once it is closed); S and a double
// click on the slot open it on the sharp spot; the blink shows the map's
// squares over the same pixels; a picture stored on its side is shown
// upright; a file gone or changed since the analysis gives a line in the
// status bar and the fitted picture stays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QStatusBar>

#include <cstdio>
#include <functional>

#include "WindowFixture.h"
#include "imaging/bitmap/Orientation.h"
#include "imaging/codec/JPEG_IO.h"
#include "ui/Loupe.h"
#include "ui/PictureView.h"

namespace orlenta::test {
namespace {

class LoupeWindowTest : public WindowTest {
protected:
    ui::PictureView* Main() const { return window->ImgViewMain; }
    ui::Loupe& Loupe() const { return *window->PictureLoupe; }
    QWidget* Surface() const { return Main()->viewport(); }
    bool WaitShown() {
        return QTest::qWaitFor([&] { return Loupe().Shown(); }, kUiWait);
    }
    // The upright picture as a whole decode gives it.
    static Bitmap32 Upright(const QString& path, int orientation) {
        Bitmap32 picture;
        EXPECT_TRUE(ReadJpegBitmap32(picture, QFile::encodeName(path).toStdString()));
        TurnUpright(picture, orientation);
        return picture;
    }
    // Every 7th pixel of the view against the picture under the window.
    void ExpectOneToOne(ui::PictureView* view, const Bitmap32& picture) {
        const QImage screen = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const PixelRect window = Loupe().Window();
        ASSERT_GE(screen.width(), window.width);
        int checked = 0;
        for (int y = 0; y < window.height; y += 7)
            for (int x = 0; x < window.width; x += 7, ++checked)
                ASSERT_EQ(screen.pixel(x, y) & 0xFFFFFFu, picture.Pixel(window.x + x, window.y + y) & 0xFFFFFFu)
                    << x << "," << y;
        EXPECT_GT(checked, 100);
    }
};

TEST_F(LoupeWindowTest, AClickShowsTheFilesPixelsOneToOneAroundThePoint) {
    const QString path = Jpeg("a.jpg", 1500, 1000);
    OpenShown({path});
    const QRect fitted = Main()->PictureRect();
    ASSERT_LT(fitted.width(), 1500);
    const QPoint click(fitted.width() / 2, fitted.height() / 4);
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, click);
    ASSERT_TRUE(WaitShown());
    const PixelRect window = Loupe().Window();
    EXPECT_EQ(window.width, Main()->DeviceSize().width());
    // Centred on the point clicked: the middle of the picture across, a
    // quarter down, within a pixel of the fit.
    EXPECT_NEAR(window.x + window.width / 2, 750, 1500.0 / fitted.width());
    EXPECT_NEAR(window.y + window.height / 2, 250, 1000.0 / fitted.height());
    ExpectOneToOne(Main(), Upright(path, 1));

    QTest::mouseClick(Surface(), Qt::LeftButton, {}, click);  // a second click goes back
    EXPECT_FALSE(Loupe().Wanted());
    EXPECT_FALSE(Main()->Loupe().has_value());
}

TEST_F(LoupeWindowTest, ADragAndTheArrowsPanAndEscapeGoesBack) {
    OpenShown({Jpeg("a.jpg", 1500, 1000), Jpeg("b.jpg", 300, 200)});
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, Main()->PictureRect().center());
    ASSERT_TRUE(WaitShown());
    const PixelRect start = Loupe().Window();
    ASSERT_GT(start.x, 0);
    ASSERT_GT(start.y, 0);

    // The picture follows the hand: dragged left and up, the window moves
    // right and down by as many pixels.
    QTest::mousePress(Surface(), Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(Surface(), QPoint(180, 140));
    QTest::mouseMove(Surface(), QPoint(160, 120));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(160, 120));
    EXPECT_TRUE(Loupe().Wanted()) << "a drag is not a click";
    EXPECT_EQ(Loupe().Window().x, start.x + 40);
    EXPECT_EQ(Loupe().Window().y, start.y + 30);

    const PixelRect dragged = Loupe().Window();
    QTest::keyClick(window->ThumbListViewer, Qt::Key_Left);
    EXPECT_EQ(Loupe().Window().x, dragged.x - dragged.width / 4);
    EXPECT_EQ(window->SelectedPicture, 0) << "the arrow panned instead of moving the selection";
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(Loupe().Window().y, dragged.y + dragged.height / 4);

    QTest::keyClick(window->ThumbListViewer, Qt::Key_Escape);
    EXPECT_FALSE(Loupe().Wanted());
    EXPECT_FALSE(Main()->Loupe().has_value());
    QTest::keyClick(window->ThumbListViewer, Qt::Key_Right);
    EXPECT_EQ(window->SelectedPicture, 1) << "closed, the arrows move the selection again";
}

TEST_F(LoupeWindowTest, SAndADoubleClickOnTheSlotOpenItOnTheSharpSpot) {
    OpenShown({Jpeg("a.jpg", 1500, 1000)});
    const PixelRect spot = window->PictureList()[0].SharpestRect;
    ASSERT_GT(spot.width, 0);
    const QPoint middle(spot.x + spot.width / 2, spot.y + spot.height / 2);
    auto expectOnSpot = [&] {
        const PixelRect w = Loupe().Window();
        // Centred on the spot unless an edge stops the window.
        if (w.x > 0 && w.Right() < 1500) {
            EXPECT_NEAR(w.x + w.width / 2, middle.x(), 1);
        }
        if (w.y > 0 && w.Bottom() < 1000) {
            EXPECT_NEAR(w.y + w.height / 2, middle.y(), 1);
        }
        EXPECT_TRUE(w.x <= middle.x() && middle.x() < w.Right() && w.y <= middle.y() && middle.y() < w.Bottom());
    };
    QTest::keyClick(window.get(), Qt::Key_S);
    ASSERT_TRUE(WaitShown());
    expectOnSpot();
    QTest::keyClick(window.get(), Qt::Key_Z);  // Z closes what is open
    EXPECT_FALSE(Loupe().Wanted());

    QListView* strip = window->ThumbListViewer;
    const QPoint slot = strip->visualRect(strip->model()->index(0, 0)).center();
    // As a hand does it: a click, then the second press as a double click.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, slot);
    QTest::mouseDClick(strip->viewport(), Qt::LeftButton, {}, slot);
    ASSERT_TRUE(WaitShown());
    expectOnSpot();
}

TEST_F(LoupeWindowTest, ThePortraitIsShownUprightAndTheBlinkShowsTheMapSquares) {
    const std::string plain = EncodeJpeg(MakeTestPicture(1500, 1000), 90);
    WriteWholeFile(folder.File("p.jpg"), WithExifBlock(plain, ExifOrientationBlock(6)));
    const QString path = QString::fromStdString(folder.File("p.jpg"));
    OpenShown({path});
    EXPECT_GT(Main()->Picture().height(), Main()->Picture().width()) << "the fitted picture is upright";
    QTest::keyClick(window.get(), Qt::Key_Z);  // the mouse is elsewhere: the middle
    ASSERT_TRUE(WaitShown());
    const PixelRect w = Loupe().Window();
    EXPECT_NEAR(w.y + w.height / 2, 750, 1);  // the upright picture is 1000 x 1500
    ExpectOneToOne(Main(), Upright(path, 6));

    // The map view shows the same pixels with the map's squares over most
    // of them, every square in one of its three colours.
    ASSERT_TRUE(window->ImgViewSharp->Loupe().has_value());
    const QImage map = window->ImgViewSharp->Loupe()->tile;
    const QImage photo = Main()->Loupe()->tile;
    ASSERT_EQ(map.size(), photo.size());
    int squares = 0, total = 0;
    for (int y = 0; y < map.height(); y += 5)
        for (int x = 0; x < map.width(); x += 5, ++total) {
            const QRgb m = map.pixel(x, y) & 0xFFFFFFu;
            if (m == (photo.pixel(x, y) & 0xFFFFFFu)) continue;
            EXPECT_TRUE(m == 0x007F00u || m == 0xFFFF00u || m == 0xFF0000u) << std::hex << m;
            ++squares;
        }
    EXPECT_GT(squares, total / 3);
}

// A file gone, or no longer the one analysed (written anew with another
// picture of the same size, touched, replaced by another under its name),
// shows none of its pixels: the fitted picture stays and the status bar
// says why. The file left as it was opens.
TEST_F(LoupeWindowTest, AFileGoneOrChangedSinceTheAnalysisLeavesTheFittedPictureAndSaysSo) {
    const std::string other = EncodeJpeg(MakeTestPicture(900, 600, 9));
    const auto touch = [](const std::string& path) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        const timespec times[2] = {{0, UTIME_OMIT}, {status.st_mtim.tv_sec + 1, status.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const QString changed = QStringLiteral("файл изменился после анализа");
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        QString reason;  // none: the loupe opens
    } cases[] = {
        {"kept.jpg", [](const std::string&) {}, {}},
        {"written anew.jpg", [&](const std::string& path) { WriteWholeFile(path, other); }, changed},
        {"touched.jpg", touch, changed},
        {"renamed over.jpg",
         [&](const std::string& path) {
             WriteWholeFile(path + ".new", other);
             ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         changed},
        {"deleted.jpg", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); },
         QStringLiteral("файл не найден")},
    };
    QStringList paths;
    for (const auto& item : cases) paths << Jpeg(item.name, 900, 600);
    OpenShown(paths);
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].change(folder.File(cases[i].name));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString& path = paths[static_cast<qsizetype>(i)];
        window->ThumbListViewer->SelectSlot(static_cast<int>(i));
        window->statusBar()->clearMessage();
        QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(50, 50));
        if (cases[i].reason.isEmpty()) {
            EXPECT_TRUE(WaitShown()) << cases[i].name;
            Loupe().Close();
            continue;
        }
        const QString expected = QStringLiteral("Не удалось показать %1 в 100 %: %2").arg(path, cases[i].reason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == expected; }, kUiWait))
            << cases[i].name << ": " << window->statusBar()->currentMessage().toStdString();
        EXPECT_FALSE(Loupe().Wanted()) << cases[i].name;
        EXPECT_FALSE(Main()->Loupe().has_value()) << cases[i].name;
        EXPECT_FALSE(Main()->Picture().isNull()) << cases[i].name;
    }
}

}  // namespace
}  // namespace orlenta::test
