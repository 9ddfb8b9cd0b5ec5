// Where the built orlenta-score writes its log, run as a program: beside
// itself in a folder it may write to, in the user's state folder when its
// folder is read-only to it (as /usr/bin is to a user). As root every folder
// can be written, so there the read-only case runs as the user nobody.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>

#include <string>

#include "common/TestFiles.h"

namespace orlenta {
namespace {

constexpr uid_t kNobody = 65534;

class ScoreToolLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything here must be reachable by nobody.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(Bin().c_str(), 0755), 0);
        ASSERT_TRUE(QFile::copy(ORLENTA_SCORE_PATH, QString::fromStdString(Program())));
        ASSERT_EQ(::chmod(Program().c_str(), 0755), 0);
        for (const char* name : {"state", "home", "tmp"}) {
            const std::string path = folder.File(name);
            ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
            ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
        }
    }

    std::string Bin() const { return folder.File("bin"); }
    std::string Program() const { return Bin() + "/orlenta-score"; }

    // Runs the copy on a picture that is not there; as nobody when AsNobody
    // and this process is root.
    void RunOnAMissingPicture(bool asNobody, const char* xdgStateHome) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(folder.File("home")));
        environment.insert("TMPDIR", QString::fromStdString(folder.File("tmp")));
        if (xdgStateHome)
            environment.insert("XDG_STATE_HOME", QString::fromUtf8(xdgStateHome));
        else
            environment.remove("XDG_STATE_HOME");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(folder.File("tmp")));
        if (asNobody && ::geteuid() == 0) {
            process.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
            });
        }
        process.start(QString::fromStdString(Program()), {QString::fromStdString(folder.File("gone.png"))});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardError().toStdString();
    }

    std::string LogLine() const { return folder.File("gone.png") + ": File is not found [func 0.35 ( jun 07)]\r\n"; }
    static bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

    test::TempFolder folder;
};

TEST_F(ScoreToolLogTest, AProgramInAWritableFolderKeepsItsLogBesideItself) {
    RunOnAMissingPicture(false, folder.File("state").c_str());
    const std::string log = test::ReadWholeFile(Bin() + "/orlenta-score.log");
    ASSERT_GT(log.size(), 19u);
    EXPECT_EQ(log.substr(19), ": " + LogLine());
    EXPECT_FALSE(Exists(folder.File("state") + "/orlenta"));
}

TEST_F(ScoreToolLogTest, AProgramInAReadOnlyFolderLogsToTheStateFolder) {
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(Bin().c_str(), 0555), 0);
    }
    RunOnAMissingPicture(true, folder.File("state").c_str());
    const std::string log = test::ReadWholeFile(folder.File("state") + "/orlenta/orlenta-score.log");
    ASSERT_GT(log.size(), 19u);
    EXPECT_EQ(log.substr(19), ": " + LogLine());
    EXPECT_FALSE(Exists(Bin() + "/orlenta-score.log"));
    ::chmod(Bin().c_str(), 0755);
}

TEST_F(ScoreToolLogTest, WithoutXdgStateHomeTheStateFolderIsMadeInTheHomePrivately) {
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(Bin().c_str(), 0555), 0);
    }
    RunOnAMissingPicture(true, nullptr);
    const std::string state = folder.File("home") + "/.local/state/orlenta";
    const std::string log = test::ReadWholeFile(state + "/orlenta-score.log");
    ASSERT_GT(log.size(), 19u);
    EXPECT_EQ(log.substr(19), ": " + LogLine());
    for (const std::string& made : {folder.File("home") + "/.local", folder.File("home") + "/.local/state", state}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
    }
    ::chmod(Bin().c_str(), 0755);
}

}  // namespace
}  // namespace orlenta
