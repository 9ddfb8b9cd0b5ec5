// The loupe's reads run off the main thread and only the newest counts: a
// read that comes back after the loupe was moved elsewhere, or after another
// picture was selected, is dropped; the order of events is held by a gate
// in the read, never by timing.
#include <gtest/gtest.h>

#include <QTest>

#include "common/JpegFixtures.h"
#include "common/NameGate.h"
#include "common/TestFiles.h"
#include "imaging/region/PictureRegion.h"
#include "ui/Loupe.h"
#include "ui/PictureView.h"

namespace orlenta::test {
namespace {

QString Name(const PixelRect& r) { return QStringLiteral("%1,%2").arg(r.x).arg(r.y); }

class LoupeReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteGeneratedJpeg(folder.File("a.jpg"), 1500, 1000);
        for (ui::PictureView* view : {&main, &map}) {
            view->resize(400, 300);
            view->SetPicture(QImage(300, 200, QImage::Format_RGB32));
            view->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        ASSERT_EQ(main.DeviceSize(), QSize(400, 300));
        loupe.SetPictureSource([this] {
            ui::LoupePicture picture;
            picture.index = 0;
            picture.path = folder.File("a.jpg");
            picture.upright = QSize(1500, 1000);
            return picture;
        });
        reader = loupe.findChild<ui::LoupeReader*>();
        ASSERT_NE(reader, nullptr);
        QObject::connect(reader, &ui::LoupeReader::Done, [this](const ui::LoupeTile&) { ++answers; });
    }
    void TearDown() override { gate.ReleaseAll(); }
    bool WaitBegun(const PixelRect& r) {
        return QTest::qWaitFor([&] { return gate.Began(Name(r)); }, 60000);
    }

    TempFolder folder;
    NameGate gate;
    ui::PictureView main{Qt::white, ui::PictureView::Scaling::Linear};
    ui::PictureView map{Qt::white, ui::PictureView::Scaling::Nearest};
    ui::Loupe loupe{&main, &map, nullptr,
                    [this](const std::string& path, int orientation, const PixelRect& rect, Bitmap32& out,
                           std::string* reason, FileIdentity*) {
                        // The identity is left as the picture states it (none): these
                        // tests are about the order of the reads.
                        gate.Pass(Name(rect));
                        return ReadUprightRegion(path, orientation, rect, out, reason);
                    }};
    ui::LoupeReader* reader = nullptr;
    int answers = 0;
};

// A 400 x 300 window at (750, 500) is x 550, y 350; read with half a window
// more each side: x 350, y 200, 800 x 600. At (200, 200) it is x 0, y 50,
// read as x 0, y 0, 600 x 500.
const PixelRect kFirstRead{350, 200, 800, 600};
const PixelRect kSecondRead{0, 0, 600, 500};

TEST_F(LoupeReadTest, AReadForAWindowSinceLeftIsDropped) {
    gate.Hold(Name(kFirstRead));
    loupe.OpenAt({750, 500});
    ASSERT_TRUE(WaitBegun(kFirstRead));
    EXPECT_FALSE(loupe.Shown()) << "the fitted picture stays until the pixels are there";
    EXPECT_FALSE(main.Loupe().has_value());
    loupe.Close();
    loupe.OpenAt({200, 200});
    EXPECT_EQ(loupe.Window(), (PixelRect{0, 50, 400, 300}));
    gate.Release(Name(kFirstRead));
    // Answers come in the order read: when the loupe shows, the first one
    // has been dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loupe.Shown(); }, 60000));
    EXPECT_EQ(answers, 2);
    ASSERT_TRUE(main.Loupe().has_value());
    EXPECT_EQ(main.Loupe()->tileRect, kSecondRead);
    EXPECT_EQ(main.Loupe()->tile.size(), QSize(600, 500));
    EXPECT_EQ(main.Loupe()->window, (PixelRect{0, 50, 400, 300}));
}

TEST_F(LoupeReadTest, AReadForAPictureNoLongerSelectedIsDropped) {
    gate.Hold(Name(kFirstRead));
    loupe.OpenAt({750, 500});
    ASSERT_TRUE(WaitBegun(kFirstRead));
    loupe.PictureChanged();
    gate.Release(Name(kFirstRead));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 60000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(loupe.Wanted());
    EXPECT_FALSE(loupe.Shown());
    EXPECT_FALSE(main.Loupe().has_value());
    EXPECT_FALSE(map.Loupe().has_value());
}

TEST_F(LoupeReadTest, APanWithinThePixelsReadNeedsNoNewRead) {
    loupe.OpenAt({750, 500});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loupe.Shown(); }, 60000));
    loupe.Pan({200, 150});  // to the edge of what was read
    loupe.Pan({-400, -300});
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.Order().size(), 1u);
    EXPECT_EQ(main.Loupe()->window, (PixelRect{350, 200, 400, 300}));
    loupe.Pan({-1, 0});  // one pixel past it: read again around the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Order().size() == 2u; }, 60000));
    EXPECT_EQ(gate.Order()[1], Name({149, 50, 800, 600}));
}

}  // namespace
}  // namespace orlenta::test
