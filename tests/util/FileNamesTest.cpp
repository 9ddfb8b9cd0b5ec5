#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "common/TestFiles.h"
#include "util/Errors.h"
#include "util/FileOps.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::TempFolder;

TEST(RandomLetters, DrawsTheFixedSequenceFromTheStart) {
    ResetRandomLetters();
    EXPECT_EQ(RandomLetters(12), "AAWFHRIEJLCM");
    ResetRandomLetters();
    std::string pieces = RandomLetters(3);
    pieces += RandomLetters(1);
    pieces += RandomLetters(8);
    EXPECT_EQ(pieces, "AAWFHRIEJLCM");
    EXPECT_EQ(RandomLetters(0), "");
}

TEST(RandomLetters, ConcurrentCallersShareTheSequenceWithoutLosingDraws) {
    constexpr int kPerThread = 20000;
    ResetRandomLetters();
    std::string expected = RandomLetters(2 * kPerThread);
    ResetRandomLetters();
    std::string first, second;
    std::thread other([&] {
        for (int k = 0; k < kPerThread; ++k) second += RandomLetters(1);
    });
    for (int k = 0; k < kPerThread; ++k) first += RandomLetters(1);
    other.join();
    std::string drawn = first + second;
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
}

TEST(UniqueFileName, AddsFreshLettersUntilTheNameIsFree) {
    TempFolder folder;
    ResetRandomLetters();
    const std::string first = UniqueFileName(folder.File("Sharp.tmp"));
    EXPECT_EQ(first, folder.File("SharpA.tmp"));
    folder.Write("SharpA.tmp", "x");
    // 'A' is drawn again, found taken, then two fresh letters.
    EXPECT_EQ(UniqueFileName(folder.File("Sharp.tmp")), folder.File("SharpWF.tmp"));
    EXPECT_FALSE(FileExists(folder.File("SharpWF.tmp"))) << "no file is created";
}

TEST(UniqueFileName, KeepsFolderAndExtension) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.File("photos.d").c_str(), 0700), 0);
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {folder.File("Sharp"), folder.File("SharpA")},
        {folder.File("photos.d/Sharp"), folder.File("photos.d/SharpA")},
        {folder.File("a.tar.gz"), folder.File("a.tarA.gz")},
        {folder.File(".hidden"), folder.File(".hiddenA")},
        {folder.File("missing/Sharp.tmp"), folder.File("missing/SharpA.tmp")},
        {"Sharp.tmp", "SharpA.tmp"},
    };
    for (const Case& c : cases) {
        ResetRandomLetters();
        EXPECT_EQ(UniqueFileName(c.name), c.expected) << c.name;
    }
}

TEST(UniqueFileName, AFolderOrADanglingLinkTakesTheName) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.File("SharpA.tmp").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("nowhere", folder.File("SharpAW.tmp").c_str()), 0);
    ResetRandomLetters();
    EXPECT_EQ(UniqueFileName(folder.File("Sharp.tmp")), folder.File("SharpFHR.tmp"));
}

TEST(FileSizeByName, GivesTheSizeOrMinusOne) {
    TempFolder folder;
    folder.Write("empty", "");
    folder.Write("five", "12345");
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    struct Case {
        std::string name;
        int64_t expected;
    };
    const Case cases[] = {
        {folder.File("missing"), -1}, {folder.Path(), -1},  // a folder
        {folder.File("pipe"), -1},                          // must not wait for a writer
        {folder.File("empty"), 0},    {folder.File("five"), 5}, {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FileSizeByName(c.name), c.expected) << c.name;
}

TEST(MakeBackup, CountOneReplacesTheOldBackup) {
    TempFolder folder;
    folder.Write("viewer.log", "new");
    folder.Write("viewer.log1.bak", "old");
    MakeBackup(folder.File("viewer.log"), 1);
    EXPECT_FALSE(FileExists(folder.File("viewer.log")));
    EXPECT_EQ(folder.Read("viewer.log1.bak"), "new");
}

TEST(MakeBackup, CountThreeShiftsTheBackupsUp) {
    TempFolder folder;
    folder.Write("viewer.log", "log");
    folder.Write("viewer.log1.bak", "one");
    folder.Write("viewer.log2.bak", "two");
    folder.Write("viewer.log3.bak", "three");
    MakeBackup(folder.File("viewer.log"), 3);
    EXPECT_FALSE(FileExists(folder.File("viewer.log")));
    EXPECT_EQ(folder.Read("viewer.log1.bak"), "log");
    EXPECT_EQ(folder.Read("viewer.log2.bak"), "one");
    EXPECT_EQ(folder.Read("viewer.log3.bak"), "two");
    EXPECT_FALSE(FileExists(folder.File("viewer.log4.bak")));
}

TEST(MakeBackup, CountThreeWithAGapMovesOnlyWhatExists) {
    TempFolder folder;
    folder.Write("viewer.log", "log");
    folder.Write("viewer.log2.bak", "two");
    MakeBackup(folder.File("viewer.log"), 3);
    EXPECT_EQ(folder.Read("viewer.log1.bak"), "log");
    EXPECT_FALSE(FileExists(folder.File("viewer.log2.bak")));
    EXPECT_EQ(folder.Read("viewer.log3.bak"), "two");
}

TEST(MakeBackup, MissingFileRaisesAndChangesNothing) {
    TempFolder folder;
    folder.Write("viewer.log1.bak", "old");
    const std::string name = folder.File("viewer.log");
    try {
        MakeBackup(name, 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot find file " + name + " for create backup");
    }
    EXPECT_EQ(folder.Read("viewer.log1.bak"), "old");
    // A folder of that name is not a file to back up either.
    EXPECT_THROW(MakeBackup(folder.Path(), 1), Error);
}

TEST(MakeBackup, AnUndeletableBackupIsNeverOverwritten) {
    TempFolder folder;
    folder.Write("viewer.log", "log");
    ASSERT_EQ(::mkdir(folder.File("viewer.log1.bak").c_str(), 0700), 0);
    folder.Write("viewer.log1.bak/keep", "kept");
    EXPECT_NO_THROW(MakeBackup(folder.File("viewer.log"), 1));
    EXPECT_EQ(folder.Read("viewer.log"), "log");
    EXPECT_EQ(folder.Read("viewer.log1.bak/keep"), "kept");
}

TEST(Clamp, BoundsTheValueAndTheHighBoundWins) {
    struct Case {
        int32_t value, low, high, expected;
    };
    const Case cases[] = {
        {0, 1, 40, 1}, {55, 1, 40, 40}, {20, 1, 40, 20},       {1, 1, 40, 1},          {40, 1, 40, 40},
        {5, 10, 3, 3}, {20, 10, 3, 3},  {INT32_MIN, 1, 40, 1}, {INT32_MAX, 1, 40, 40},
    };
    for (const Case& c : cases) {
        int32_t value = c.value;
        Clamp(value, c.low, c.high);
        EXPECT_EQ(value, c.expected) << c.value << " in " << c.low << ".." << c.high;
    }
}

TEST(SplitPath, TakesTheExtensionFromTheFileNameOnly) {
    struct Case {
        std::string path, folder, base, extension;
    };
    const Case cases[] = {
        {"/opt/app.d/viewer.exe", "/opt/app.d/", "viewer", ".exe"},
        {"/opt/app.d/viewer", "/opt/app.d/", "viewer", ""},
        {"/home/u/.hidden", "/home/u/", ".hidden", ""},
        {"/home/u/.config.ini", "/home/u/", ".config", ".ini"},
        {"a.tar.gz", "", "a.tar", ".gz"},
        {"name.", "", "name", "."},
        {"/a/b/", "/a/b/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.base, c.base) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

}  // namespace
}  // namespace orlenta
