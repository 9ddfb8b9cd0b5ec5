// What a window manager shows as the window's caption: the real program on
// a real X server (Xvfb, started here), its title read back from the server
// as any window manager reads it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include "XServer.h"
#include "common/TestFiles.h"

namespace orlenta::test {
namespace {

// Runs Program with Arguments to its end; its standard output, trimmed.
QString Output(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(WindowCaptionTest, TheTitleBarReadsExactlyTheDesignsCaption) {
    ASSERT_FALSE(QStandardPaths::findExecutable("Xvfb").isEmpty()) << "Xvfb is needed (package xvfb)";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed (package xdotool)";
    XServer server;
    ASSERT_TRUE(server.Ready());
    TempFolder runtime, temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.Display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // A Russian desktop: the window's own texts, untranslated.
    environment.insert("LC_ALL", "ru_RU.UTF-8");
    environment.insert("LANG", "ru_RU.UTF-8");
    environment.remove("LANGUAGE");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString(runtime.Path()));
    environment.insert("TMPDIR", QString::fromStdString(temp.Path()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORLENTA_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(30000));

    // --sync waits until the window is mapped.
    const QString window =
        Output("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId())},
               environment)
            .section('\n', 0, 0);
    const QString caption = Output("xdotool", {"getwindowname", window}, environment);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(caption.toStdString(), "Уровень детализации. 0.25 Альфа");
}

}  // namespace
}  // namespace orlenta::test
