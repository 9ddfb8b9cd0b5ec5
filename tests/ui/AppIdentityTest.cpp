// How the program presents itself: the desktop entry it names is the one
// that is installed, the window class that entry expects, the window icon,
// and the command-line requests that need no window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <vector>

#include "common/DesktopEntry.h"
#include "ui/AppIdentity.h"

namespace orlenta::ui {
namespace {

using test::DesktopEntryValue;

TEST(AppIdentityTest, TheDesktopEntryNamedByTheProgramExistsAndExpectsItsWindowClass) {
    SetUpAppIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.orlenta.Orlenta"));
    const QString entryPath =
        QStringLiteral(ORLENTA_SOURCE_DIR "/data/") + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    ASSERT_TRUE(QFile::exists(entryPath)) << entryPath.toStdString();
    // The X11 window class is the application's name.
    EXPECT_EQ(DesktopEntryValue(entryPath, QStringLiteral("StartupWMClass")), QApplication::applicationName());
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Orlenta"));
    EXPECT_EQ(DesktopEntryValue(entryPath, QStringLiteral("Icon")), QGuiApplication::desktopFileName());
}

TEST(AppIdentityTest, EveryWindowCarriesTheIconInEverySize) {
    SetUpAppIdentity();
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> expected = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), expected);
    // The lens's middle cell is yellow, its top left one green.
    const QImage picture = icon.pixmap(QSize(128, 128)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor middle = picture.pixelColor(64, 64);
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 180);
    EXPECT_LT(middle.blue(), 120);
    const QColor topLeft = picture.pixelColor(36, 40);
    EXPECT_LT(topLeft.red(), 120);
    EXPECT_GT(topLeft.green(), 150);
}

TEST(AppIdentityTest, HelpAndVersionAreAnsweredWhereverTheyStand) {
    struct Case {
        std::vector<const char*> arguments;
        CommandLineRequest request;
    };
    const Case cases[] = {
        {{"orlenta"}, CommandLineRequest::OpenWindow},
        {{"orlenta", "a.JPG", "b.jpg"}, CommandLineRequest::OpenWindow},
        {{"orlenta", "--help"}, CommandLineRequest::Help},
        {{"orlenta", "a.JPG", "--version"}, CommandLineRequest::Version},
        {{"orlenta", "--helpx.JPG"}, CommandLineRequest::OpenWindow},
        {{"orlenta", "-h"}, CommandLineRequest::OpenWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCommandLineRequest(static_cast<int>(c.arguments.size()), c.arguments.data()), c.request)
            << c.arguments.back();
    EXPECT_EQ(VersionText(), "orlenta 0.2\n");
    EXPECT_TRUE(HelpText().starts_with("Usage: orlenta [PICTURE.JPG]...\n"));
}

}  // namespace
}  // namespace orlenta::ui
