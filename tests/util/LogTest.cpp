#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"
#include "common/Unprivileged.h"
#include "util/FileOps.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::TempFolder;

const std::string kTail = " [func 0.35 ( jun 07)]\r\n";
constexpr std::size_t kStampLength = 19;  // dd.mm.yyyy hh:mm:ss

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

// Seconds between the line's local time stamp and now.
double StampAge(const std::string& line) {
    std::tm stamp{};
    const char* end = ::strptime(line.c_str(), "%d.%m.%Y %H:%M:%S", &stamp);
    if (end != line.c_str() + kStampLength) return 1e9;
    stamp.tm_isdst = -1;
    return std::difftime(std::time(nullptr), std::mktime(&stamp));
}

class WriteLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(log_); }
    void TearDown() override { SetLogFilePath(""); }

    std::string LogText() const { return folder_.Read("viewer.log"); }

    TempFolder folder_;
    const std::string log_ = folder_.File("viewer.log");
    const std::string backup_ = folder_.File("viewer.log1.bak");
};

TEST_F(WriteLogTest, FirstLineCreatesTheLogAndLinesAreAppended) {
    const std::string message = "/photo/IMG_0001.jpg: File is not found \xcf\xf0\xe8";
    const int descriptors = OpenDescriptors();
    WriteLog(message, 5);
    const std::string first = LogText();
    ASSERT_EQ(first.size(), kStampLength + 2 + message.size() + kTail.size()) << first;
    EXPECT_EQ(first.substr(kStampLength), ": " + message + kTail);
    EXPECT_LT(std::abs(StampAge(first)), 5.0) << first;

    WriteLog("second", 1);  // the lowest level that is written
    const std::string both = LogText();
    EXPECT_EQ(both.substr(0, first.size()), first);
    EXPECT_EQ(both.substr(first.size() + kStampLength), ": second" + kTail);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(WriteLogTest, StampIsLocalTime) {
    double age = 0;
    {
        const test::ScopedEnvironment zone("TZ", "ORL-07:30");  // far from UTC, needs no zone files
        ::tzset();
        WriteLog("zone", 5);
        age = StampAge(LogText());
    }
    ::tzset();
    EXPECT_LT(std::abs(age), 5.0);
}

TEST_F(WriteLogTest, EmptyMessageLeavesTwoBlanks) {
    WriteLog("", 5);
    EXPECT_EQ(LogText().substr(kStampLength), ":  [func 0.35 ( jun 07)]\r\n");
}

TEST_F(WriteLogTest, LevelBelowTheMinimumTouchesNothing) {
    const std::string oversized(1000001, 'x');
    folder_.Write("viewer.log", oversized);
    for (const int32_t level : {0, -1, INT32_MIN}) WriteLog("ignored", level);
    EXPECT_EQ(LogText(), oversized);
    EXPECT_FALSE(FileExists(backup_));

    SetLogFilePath(folder_.File("none.log"));
    WriteLog("ignored", 0);
    EXPECT_FALSE(NameTaken(folder_.File("none.log")));
}

TEST_F(WriteLogTest, LogOfExactlyTheLimitIsAppendedTo) {
    const std::string full(1000000, 'x');
    folder_.Write("viewer.log", full);
    WriteLog("one more", 5);
    const std::string text = LogText();
    EXPECT_EQ(text.substr(0, full.size()), full);
    EXPECT_EQ(text.substr(full.size() + kStampLength), ": one more" + kTail);
    EXPECT_FALSE(FileExists(backup_));
}

TEST_F(WriteLogTest, LogOverTheLimitBecomesTheOnlyBackup) {
    const std::string oversized(1000001, 'x');
    folder_.Write("viewer.log", oversized);
    folder_.Write("viewer.log1.bak", "older backup");
    WriteLog("fresh", 5);
    EXPECT_EQ(folder_.Read("viewer.log1.bak"), oversized);
    EXPECT_EQ(LogText().substr(kStampLength), ": fresh" + kTail);
    EXPECT_FALSE(FileExists(folder_.File("viewer.log2.bak")));
}

TEST_F(WriteLogTest, FailedRotationAppendsToTheOversizedLog) {
    const std::string oversized(1000001, 'x');
    folder_.Write("viewer.log", oversized);
    ASSERT_EQ(::mkdir(backup_.c_str(), 0700), 0);  // a backup that cannot be replaced
    folder_.Write("viewer.log1.bak/keep", "kept");
    WriteLog("still logged", 5);
    const std::string text = LogText();
    EXPECT_EQ(text.substr(0, oversized.size()), oversized);
    EXPECT_EQ(text.substr(oversized.size() + kStampLength), ": still logged" + kTail);
    EXPECT_EQ(folder_.Read("viewer.log1.bak/keep"), "kept");
}

TEST_F(WriteLogTest, UnwritableLogIsSilentAndLeavesNoTrace) {
    folder_.Write("plain", "file");
    ASSERT_EQ(::mkdir(folder_.File("folder.log").c_str(), 0700), 0);
    const std::string paths[] = {
        folder_.File("plain/viewer.log"),    // under a regular file
        folder_.File("missing/viewer.log"),  // in a folder that does not exist
        folder_.File("folder.log"),          // the name is taken by a folder
    };
    const int descriptors = OpenDescriptors();
    for (const std::string& path : paths) {
        SetLogFilePath(path);
        errno = ERANGE;
        EXPECT_NO_THROW(WriteLog("lost", 5));
        EXPECT_EQ(errno, ERANGE) << path;
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(folder_.Read("plain"), "file");
    EXPECT_FALSE(NameTaken(folder_.File("missing")));
    EXPECT_FALSE(NameTaken(folder_.File("folder.log1.bak")));
}

// A disk that fills up while the line is written: the lines already there
// stay as they were, no part of the new one is left, and the next line
// goes in whole once there is room again.
TEST_F(WriteLogTest, AFullDiskLosesTheLineAndNothingElse) {
    WriteLog("first", 5);
    const std::string before = LogText();
    {
        test::FileSizeLimit limit(before.size() + 10);  // room for a part of the next line only
        errno = EINTR;
        EXPECT_NO_THROW(WriteLog("lost on the full disk", 5));
        EXPECT_EQ(errno, EINTR);
    }
    EXPECT_EQ(LogText(), before);
    WriteLog("after", 5);
    EXPECT_EQ(LogText().substr(before.size() + kStampLength), ": after" + kTail);
}

// A read-only log (or a folder the user may not write to, where the log is
// missing) loses the line; the log stays as it was.
TEST_F(WriteLogTest, AReadOnlyLogLosesTheLine) {
    WriteLog("kept", 5);
    const std::string before = LogText();
    test::GiveToUnprivileged(folder_.Path());
    test::GiveToUnprivileged(log_);
    ASSERT_EQ(::chmod(log_.c_str(), 0444), 0);
    // Root may write to any file: the line is written as a user would.
    EXPECT_EQ(test::RunUnprivileged([] {
                  WriteLog("lost", 5);
                  return 0;
              }),
              0)
        << "125: could not give up root";
    EXPECT_EQ(LogText(), before);
}

TEST(LogFilePath, IsTheProgramPathWithTheLogExtension) {
    SetLogFilePath("");
    const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    ASSERT_EQ(SplitPath(program).extension, "") << "the test program was expected to have no extension";
    EXPECT_EQ(LogFilePath(), program + ".log");
    SetLogFilePath("/somewhere/else.log");
    EXPECT_EQ(LogFilePath(), "/somewhere/else.log");
    SetLogFilePath("");
    EXPECT_EQ(LogFilePath(), program + ".log");
}

}  // namespace
}  // namespace orlenta
