// The blinking of the map over the picture: the alternation, its tag, the
// button that switches it and closing the window.
#include <QToolButton>

#include "WindowFixture.h"
#include "ui/MapBlinker.h"
#include "ui/PictureView.h"

namespace orlenta::test {
namespace {

TEST(MapBlinkerTest, TicksAlternateShowAndHideByTheTag) {
    QWidget map;
    ui::MapBlinker blinker(&map);
    EXPECT_EQ(blinker.Tag(), 0);
    EXPECT_EQ(blinker.Timer()->interval(), 1000);
    EXPECT_FALSE(blinker.Active());
    const struct {
        bool visible;
        int tag;
    } after[] = {{true, 1}, {false, 0}, {true, 1}, {false, 0}};
    for (const auto& step : after) {
        blinker.Tick();
        EXPECT_EQ(!map.isHidden(), step.visible);
        EXPECT_EQ(blinker.Tag(), step.tag);
    }
}

// Switching off while the map shows returns to the photo, and switching on
// again begins with the map.
TEST(MapBlinkerTest, SwitchingOffAlwaysReturnsToThePhoto) {
    QWidget map;
    map.hide();
    ui::MapBlinker blinker(&map);
    blinker.Toggle();
    EXPECT_TRUE(blinker.Active());
    blinker.Tick();  // shown
    ASSERT_FALSE(map.isHidden());
    blinker.Toggle();
    EXPECT_FALSE(blinker.Active());
    EXPECT_TRUE(map.isHidden());
    EXPECT_EQ(blinker.Tag(), 0);
    blinker.Toggle();
    blinker.Tick();
    EXPECT_FALSE(map.isHidden());
    EXPECT_EQ(blinker.Tag(), 1);
}

TEST_F(WindowTest, TwoPressesWithinASecondLeaveTheMapAsItWas) {
    Open();
    window->show();
    ASSERT_TRUE(window->ImgViewSharp->isHidden());
    window->TntSpeedButton->click();
    EXPECT_TRUE(window->Blinker->Active());
    EXPECT_TRUE(window->TntSpeedButton->isChecked());
    window->TntSpeedButton->click();
    EXPECT_FALSE(window->Blinker->Active());
    EXPECT_FALSE(window->TntSpeedButton->isChecked());
    EXPECT_TRUE(window->ImgViewSharp->isHidden());
    EXPECT_EQ(window->Blinker->Tag(), 0);
}

TEST_F(WindowTest, TimerShowsTheMapOverThePictureThenHidesIt) {
    Open();
    window->show();
    window->TntSpeedButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ImgViewSharp->isVisible(); }, kUiWait));
    EXPECT_EQ(window->ImgViewSharp->geometry(), window->ImgViewMain->geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ImgViewSharp->isHidden(); }, kUiWait));
}

TEST_F(WindowTest, ClosingSwitchesTheBlinkingOff) {
    Open();
    window->show();
    window->TntSpeedButtonClick();
    window->TimerBlinkTimer();
    ASSERT_TRUE(window->ImgViewSharp->isVisible());
    window->close();
    EXPECT_FALSE(window->Blinker->Active());
    EXPECT_TRUE(window->ImgViewSharp->isHidden());
    EXPECT_TRUE(StopRequested);
}

}  // namespace
}  // namespace orlenta::test
