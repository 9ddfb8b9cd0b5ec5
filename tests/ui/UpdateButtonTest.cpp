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
    void SetUp() override {
        WindowTest::SetUp();
        savedUpdate_ = qgetenv("ORLENTA_UPDATE_URL");
        savedReleases_ = qgetenv("ORLENTA_RELEASES_URL");
        hadUpdate_ = qEnvironmentVariableIsSet("ORLENTA_UPDATE_URL");
        hadReleases_ = qEnvironmentVariableIsSet("ORLENTA_RELEASES_URL");
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (hadUpdate_)
            qputenv("ORLENTA_UPDATE_URL", savedUpdate_);
        else
            qunsetenv("ORLENTA_UPDATE_URL");
        if (hadReleases_)
            qputenv("ORLENTA_RELEASES_URL", savedReleases_);
        else
            qunsetenv("ORLENTA_RELEASES_URL");
    }

    // Clicks the button and waits for its one box.
    QString ClickCheck() {
        QTest::mouseClick(window->TntSpeedButtonFile, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, kUiWait));
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? QString() : boxes[0].text;
    }

private:
    QByteArray savedUpdate_, savedReleases_;
    bool hadUpdate_ = false, hadReleases_ = false;
};

TEST_F(UpdateButtonTest, WithoutAnAddressTheButtonPointsToThePackageManager) {
    qputenv("ORLENTA_UPDATE_URL", "");
    qputenv("ORLENTA_RELEASES_URL", "https://example.org/orlenta/releases");
    Open();
    EXPECT_EQ(ClickCheck(), QStringLiteral("Эта сборка получает обновления через менеджер пакетов системы.\n\n"
                                           "О новых выпусках сообщается на странице:\n"
                                           "https://example.org/orlenta/releases"));
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Information);
}

TEST_F(UpdateButtonTest, WithAnAddressTheButtonAsksThatServer) {
    // Port 1 on this machine: nothing listens there, so the check ends at once.
    qputenv("ORLENTA_UPDATE_URL", "http://127.0.0.1:1/orlenta/new.nfo");
    Open();
    EXPECT_EQ(ClickCheck(), QStringLiteral("Не удаётся связаться с сервером 127.0.0.1."));
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Warning);
}

}  // namespace
}  // namespace orlenta::test
