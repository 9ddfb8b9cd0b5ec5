// The run's private temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "batch/TempFolder.h"
#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

// Checks TempFolderPath and RemoveTempFolder on the real file system. The first call creates a
// folder and later calls return the same path, until RemoveTempFolder deletes it and the next call
// makes a new one. That folder belongs to the whole process and outlives a single test, so tests
// that need a fresh creation call RemoveTempFolder first. Two of them also point TMPDIR elsewhere,
// but only around the call that creates the folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(TempFolderTest, IsAPrivateFolderNamedAfterTheProcess) {
    const std::string path = TempFolderPath();
    const std::string parent = QFile::encodeName(QDir::tempPath()).toStdString();
    const std::string prefix = parent + "/orlenta-" + std::to_string(::getpid()) + "-";
    // A search from the end limited to position 0 can match only at the start, so 0 means the path
    // begins with the prefix.
    ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
    EXPECT_TRUE(std::regex_match(path.substr(prefix.size()), std::regex("[A-Za-z0-9]{6}"))) << path;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(TempFolderPath(), path);  // made once, not once per call
}

TEST(TempFolderTest, ThreadsAskingAtOnceShareOneFolder) {
    // A folder kept from an earlier test would simply be handed out, and the threads would not
    // compete to create one.
    RemoveTempFolder();
    // Sized before the threads start: each writes its own element, and the references stay valid.
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (std::string& result : seen) threads.emplace_back([&result] { result = TempFolderPath(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
}

TEST(TempFolderTest, RemoveTakesTheFolderWithWhatIsLeftInItAndMayBeRepeated) {
    const std::string path = TempFolderPath();
    test::WriteWholeFile(path + "/SharpA.tmp", "left over");
    // A subfolder as well as a file, so that removal has to descend before it can delete the
    // folder.
    ASSERT_EQ(::mkdir((path + "/inner").c_str(), 0700), 0);
    RemoveTempFolder();
    EXPECT_FALSE(IsFolder(path));
    RemoveTempFolder();  // nothing left to remove: no error
    const std::string next = TempFolderPath();
    EXPECT_NE(next, path);
    EXPECT_TRUE(IsFolder(next));
}

TEST(TempFolderTest, RemoveDoesNotFollowLinksOutOfTheFolder) {
    test::TempFolder outside;
    outside.Write("keep.txt", "precious");
    const std::string path = TempFolderPath();
    ASSERT_EQ(::symlink(outside.Path().c_str(), (path + "/link").c_str()), 0);
    RemoveTempFolder();
    EXPECT_FALSE(IsFolder(path));
    EXPECT_EQ(outside.Read("keep.txt"), "precious");
}

TEST(TempFolderTest, AMissingSystemFolderIsAClearError) {
    // With a folder already made, TempFolderPath would return it without looking at TMPDIR.
    RemoveTempFolder();
    test::TempFolder scratch;
    const std::string missing = scratch.File("gone");
    {
        const test::ScopedEnvironment gone("TMPDIR", missing);
        try {
            TempFolderPath();
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
            EXPECT_EQ(e.Code(), ENOENT);
        }
    }
    EXPECT_TRUE(IsFolder(TempFolderPath()));  // a later call tries again
}

// A pid that surely belongs to no process: a child that has ended and been
// reaped (its number is not reused this quickly).
pid_t DeadPid() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output the child inherited from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(TempFolderTest, FoldersLeftByRunsThatDiedAreRemovedAtTheNextStart) {
    RemoveTempFolder();
    test::TempFolder scratch;
    const std::string dead = "orlenta-" + std::to_string(DeadPid()) + "-AbC123";
    const std::string alive = "orlenta-1-XyZ789";  // pid 1 always runs
    const std::string other = "orlenta-x-AbC123";  // not one of ours
    // Dead pid and a matching name, like the first folder, but a link: clearing it must not reach
    // into its target.
    const std::string link = "orlenta-" + std::to_string(DeadPid()) + "-LnK456";
    for (const std::string& name : {dead, alive, other}) {
        ASSERT_EQ(::mkdir(scratch.File(name).c_str(), 0700), 0);
        scratch.Write(name + "/Sharp.tmp", "left behind");
    }
    ASSERT_EQ(::mkdir(scratch.File("target").c_str(), 0700), 0);
    scratch.Write("target/keep.txt", "not ours to remove");
    ASSERT_EQ(::symlink(scratch.File("target").c_str(), scratch.File(link).c_str()), 0);

    // TMPDIR is changed just for this call, which creates the folder and clears the leftovers
    // beside it.
    const std::string mine = [&] {
        const test::ScopedEnvironment inScratch("TMPDIR", scratch.Path());
        return TempFolderPath();
    }();

    EXPECT_FALSE(IsFolder(scratch.File(dead)));
    EXPECT_TRUE(IsFolder(scratch.File(alive)));
    EXPECT_TRUE(IsFolder(scratch.File(other)));
    EXPECT_EQ(scratch.Read("target/keep.txt"), "not ours to remove");
    EXPECT_TRUE(IsFolder(mine));
    // Done while scratch still exists, so no later test is handed a path that vanished with it.
    RemoveTempFolder();
}

}  // namespace
}  // namespace orlenta
