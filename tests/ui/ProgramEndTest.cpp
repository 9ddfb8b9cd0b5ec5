// The real program, run as the user runs it: closed in the middle of a batch
// (by a termination signal, which closes the window), it ends cleanly and
// leaves no temporary file and no temporary folder behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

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

}  // namespace
}  // namespace orlenta::test
