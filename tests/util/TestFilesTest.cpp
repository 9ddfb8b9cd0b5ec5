// The tests' own temporary folder goes with its object whatever the tests
// left in it: names that are no valid text, folders within folders, and
// links, which are removed without touching what they point to; and so
// does the runtime folder a test program makes for itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <string>

#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"

namespace orlenta {
namespace {

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

TEST(TestFilesTest, ATempFolderGoesWithEverythingInIt) {
    test::TempFolder outside;
    outside.Write("kept.txt", "kept");
    ASSERT_EQ(::mkdir(outside.File("kept folder").c_str(), 0700), 0);
    outside.Write("kept folder/inner.txt", "kept");

    std::optional<test::TempFolder> folder(std::in_place);
    const std::string path = folder->Path();
    // Latin-1 bytes, which UTF-8 cannot read: "f\xE9te" is "fête" there.
    folder->Write("f\xE9te.jpg", "not text");
    ASSERT_EQ(::mkdir(folder->File("\xFF\xFE").c_str(), 0700), 0);
    folder->Write("\xFF\xFE/\xC0.txt", "deeper");
    folder->Write("plain.txt", "plain");
    ASSERT_EQ(::symlink(outside.File("kept.txt").c_str(), folder->File("link to a file").c_str()), 0);
    ASSERT_EQ(::symlink(outside.File("kept folder").c_str(), folder->File("link to a folder").c_str()), 0);
    ASSERT_TRUE(Exists(path + "/f\xE9te.jpg"));

    folder.reset();
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(outside.Read("kept.txt"), "kept");
    EXPECT_EQ(outside.Read("kept folder/inner.txt"), "kept");
}

// Without a runtime folder named, the test program gets one of its own (the
// owner's alone, as Qt wants it), gone with the object; one already named
// stays.
TEST(TestFilesTest, ARuntimeFolderIsMadeOnlyWhereNoneIsNamedAndGoes) {
    test::ScopedEnvironment environment;
    environment.Unset("XDG_RUNTIME_DIR");
    std::string made;
    {
        const test::RuntimeFolder runtime;
        made = qgetenv("XDG_RUNTIME_DIR").toStdString();
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(status.st_uid, ::getuid());
        const test::RuntimeFolder inner;
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR").toStdString(), made);
    }
    EXPECT_FALSE(Exists(made));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
}

}  // namespace
}  // namespace orlenta
