// The window's check button under both kinds of build: with an address it
// asks that server, without one it says where updates come from instead.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"

namespace orlenta::test {
namespace {

class UpdateButtonTest : public WindowTest {
protected:
    // Clicks the button and waits for its one box.
    QString ClickCheck() {
        QTest::mouseClick(window->TntSpeedButtonFile, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kUiWait));
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? QString() : boxes[0].text;
    }

    // Put back after the window has closed (members go after TearDown).
    ScopedEnvironment environment;
};

TEST_F(UpdateButtonTest, WithoutAnAddressTheButtonPointsToThePackageManager) {
    environment.Set("ORLENTA_UPDATE_URL", "");
    environment.Set("ORLENTA_RELEASES_URL", "https://example.org/orlenta/releases");
    Open();
    EXPECT_EQ(ClickCheck(), QStringLiteral("Эта сборка получает обновления через менеджер пакетов системы.\n\n"
                                           "О новых выпусках сообщается на странице:\n"
                                           "https://example.org/orlenta/releases"));
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Information);
}

TEST_F(UpdateButtonTest, WithAnAddressTheButtonAsksThatServer) {
    // Port 1 on this machine: nothing listens there, so the check ends at once.
    environment.Set("ORLENTA_UPDATE_URL", "http://127.0.0.1:1/orlenta/new.nfo");
    Open();
    EXPECT_EQ(ClickCheck(), QStringLiteral("Не удаётся связаться с сервером 127.0.0.1."));
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Warning);
}

}  // namespace
}  // namespace orlenta::test
