// Where the log goes: beside a program run from a folder it may write to,
// in the user's state folder for an installed program.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <optional>

#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"
#include "util/LogPlace.h"

namespace orlenta {
namespace {

using test::TempFolder;

TEST(LogPlaceTest, BesideAWritableProgramUnlessItIsTheInstalledOne) {
    TempFolder folder;
    const std::string bin = folder.File("bin");
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(bin.c_str(), folder.File("link").c_str()), 0);
    const std::string state = "/home/someone/.local/state/orlenta";
    struct Case {
        const char* what;
        std::string program;
        std::string installBinDir;
        std::string state;
        std::string log;
    };
    const Case cases[] = {
        {"a build folder", bin + "/orlenta", "/usr/bin", state, bin + "/orlenta.log"},
        {"the extension is replaced", bin + "/viewer.bin", "/usr/bin", state, bin + "/viewer.log"},
        {"installed", bin + "/orlenta", bin, state, state + "/orlenta.log"},
        {"installed, named with a slash", bin + "/orlenta", bin + "/", state, state + "/orlenta.log"},
        {"installed, named through a link", bin + "/orlenta-score", folder.File("link"), state,
         state + "/orlenta-score.log"},
        {"a folder that is not there", folder.File("gone") + "/orlenta", "/usr/bin", state, state + "/orlenta.log"},
        {"no state folder", bin + "/orlenta", bin, "", ""},
        {"a state folder named with a slash", bin + "/orlenta", bin, "/var/state/", "/var/state/orlenta.log"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogPathFor(c.program, c.installBinDir, c.state), c.log) << c.what;
}

TEST(LogPlaceTest, TheStateFolderFollowsXdgStateHomeThenHome) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string ownHome = entry->pw_dir;
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    };
    const Case cases[] = {
        {"/data/state", "/home/a", "/data/state/orlenta"},
        {"/data/state/", "/home/a", "/data/state/orlenta"},
        {"relative/state", "/home/a", "/home/a/.local/state/orlenta"},  // only an absolute path counts
        {"", "/home/a", "/home/a/.local/state/orlenta"},
        {nullptr, "/home/a/", "/home/a/.local/state/orlenta"},
        {nullptr, nullptr, ownHome + "/.local/state/orlenta"},
        {nullptr, "home/a", ownHome + "/.local/state/orlenta"},
    };
    for (const Case& c : cases) {
        test::ScopedEnvironment environment;
        environment.Set("XDG_STATE_HOME", c.xdg);
        environment.Set("HOME", c.home);
        EXPECT_EQ(UserStateFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace orlenta
