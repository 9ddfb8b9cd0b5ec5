// The real program, run as the user runs it: closed in the middle of a batch
// (by a termination signal, which closes the window), it ends cleanly and
// leaves no temporary file and no temporary folder behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include "XServer.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"

namespace orlenta::test {
namespace {

QStringList Everything(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

TEST(ProgramEndTest, ClosedDuringABatchItRemovesItsTemporaryFilesAndFolder) {
    TempFolder pictures, temp, settings;
    QStringList arguments;
    for (int i = 0; i < 8; ++i) {
        const std::string name = pictures.File("p" + std::to_string(i) + ".jpg");
        WriteGeneratedJpeg(name, 1600, 1200);
        arguments << QString::fromStdString(name);
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", QString::fromStdString(temp.Path()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(settings.Path()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString(settings.Path()));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(pictures.Path()));
    program.start(QStringLiteral(ORLENTA_PROGRAM_PATH), arguments);
    ASSERT_TRUE(program.waitForStarted(30000));

    // The first picture's temporary files show that the batch is under way.
    const QString tempPath = QString::fromStdString(temp.Path());
    auto sharpFiles = [&] { return Everything(tempPath).filter("/Sharp").size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharpFiles() >= 2; }, 120000))
        << program.readAllStandardError().toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(Everything(tempPath), QStringList());
}

// Short of threads, as under a tight memory limit: from the moment the
// window's single-instance socket exists, before the window is first
// painted, no thread can be started in it. The window still paints, takes a
// second start's names and ends on SIGTERM. (It froze on its first paint:
// Qt split the painting over its thread pool and waited for a thread that
// never started, deaf to every key and to SIGTERM.)
TEST(ProgramEndTest, WhenNoThreadCanBeStartedTheWindowStillAnswersAndEndsOnSigterm) {
    TempFolder pictures, temp, runtime;
    const QString first = QString::fromStdString(pictures.File("first.jpg"));
    const QString second = QString::fromStdString(pictures.File("second.jpg"));
    WriteGeneratedJpeg(first.toStdString(), 640, 480);
    WriteGeneratedJpeg(second.toStdString(), 640, 480);
    const QString socket = QString::fromStdString(runtime.Path()) + QStringLiteral("/orlenta-%1").arg(::getuid());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", QString::fromStdString(temp.Path()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString(runtime.Path()));
    QProcess later;
    later.setProcessEnvironment(environment);
    later.setWorkingDirectory(QString::fromStdString(pictures.Path()));
    environment.insert("LD_PRELOAD", QStringLiteral(ORLENTA_NO_THREADS_PRELOAD));
    environment.insert("ORLENTA_NO_THREADS_ONCE_EXISTS", socket);
    // A sanitizer's runtime would object to a library loaded ahead of it.
    environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0:" + environment.value("ASAN_OPTIONS"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(pictures.Path()));
    program.start(QStringLiteral(ORLENTA_PROGRAM_PATH), {first});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 120000))
        << program.readAllStandardError().toStdString();

    // The window's event loop takes the names only after the first paint.
    later.start(QStringLiteral(ORLENTA_PROGRAM_PATH), {second});
    ASSERT_TRUE(later.waitForFinished(120000));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();

    program.terminate();
    const bool ended = program.waitForFinished(120000);
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the window ignored SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by signal " << program.exitCode();
    EXPECT_EQ(program.exitCode(), 0);
}

// An address-space limit means nothing to a sanitizer's runtime, which
// reserves terabytes for itself.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Under a memory limit far too tight for Qt's start, on a real X server (as
// under the photographer's desktop), the window says that there is not
// enough memory to open it and ends by itself. (Qt aborted or crashed in
// its icon loader, or its accessibility bridge waited for ever for a
// thread that could not start, before the window's own check.)
TEST(ProgramEndTest, FarTooShortOfMemoryToStartTheWindowSaysSoAndEnds) {
    ASSERT_FALSE(QStandardPaths::findExecutable("Xvfb").isEmpty()) << "Xvfb is needed (package xvfb)";
    XServer server;
    ASSERT_TRUE(server.Ready());
    TempFolder pictures, temp, runtime;
    const QString picture = QString::fromStdString(pictures.File("photo.jpg"));
    WriteGeneratedJpeg(picture.toStdString(), 640, 480);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.Display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("LC_ALL", "C.UTF-8");
    environment.remove("LANGUAGE");
    environment.insert("TMPDIR", QString::fromStdString(temp.Path()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
    environment.insert("XDG_CONFIG_DIRS", QString::fromStdString(runtime.Path()));
    for (const char* limit : {"100000", "120000", "135000"}) {  // kilobytes
        SCOPED_TRACE(limit);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral("/bin/sh"), {"-c", QStringLiteral("ulimit -v %1 && exec \"$0\" \"$1\"").arg(limit),
                                                  QStringLiteral(ORLENTA_PROGRAM_PATH), picture});
        ASSERT_TRUE(program.waitForStarted(30000));
        const bool ended = program.waitForFinished(120000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the window neither started nor ended";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by signal " << program.exitCode();
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_EQ(program.readAllStandardError().toStdString(),
                  "orlenta: There is not enough memory to open the window.\n");
    }
}
#endif

}  // namespace
}  // namespace orlenta::test
