// The formats read through the loadable part of GraphicsMagick's library:
// when the part is missing or broken those pictures are refused with the
// reason, every other picture reads as before, and the part found again
// reads them as before.
#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "common/FormatFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/ProgramModules.h"

namespace orlenta {
namespace {

using test::kPicture;

// True when Name loads as the 4 x 3 picture of kPicture; Failure says why not.
bool LoadsAsPicture(const std::string& name, std::string& failure) {
    Bitmap32 bitmap;
    LoadPicture32(name, bitmap, failure);
    if (bitmap.Width() != 4 || bitmap.Height() != 3) return false;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            if (bitmap.ScanLine(y)[x] != kPicture[y][x]) return false;
    return true;
}

class FormatPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made while the part is where the program keeps it: the tests
        // write these pictures with the library it starts.
        folder.Write("a.pcx", test::MagickEncode(test::PictureImage(), "PCX"));
        folder.Write("a.tga", test::TargaFile(2, 24, 0x20, true));
        realFolder = ProgramModuleFolder();
    }
    void TearDown() override { SetProgramModuleFolderForTests(""); }

    test::TempFolder folder;
    std::string realFolder;
};

TEST_F(FormatPartsTest, AMissingOrBrokenPartRefusesItsFormatsAndNothingElse) {
    // What the folder of parts holds; each case has a folder of its own,
    // since a path is tried once for the life of the process.
    enum class Holds { Nothing, NotALibrary, AnotherLibrary };
    struct Case {
        const char* label;
        Holds holds;
        const char* reason;  // after the part's path, in the message's parentheses
    };
    const Case cases[] = {
        {"missing", Holds::Nothing, ": cannot open shared object file: No such file or directory"},
        {"not a library", Holds::NotALibrary, ": invalid ELF header"},
        {"a library without the entry", Holds::AnotherLibrary, ": OrlentaMagickModuleCalls is missing from it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder parts;
        const std::string path = parts.File("magick-formats.so");
        if (c.holds == Holds::NotALibrary) parts.Write("magick-formats.so", std::string(200, 'x'));
        if (c.holds == Holds::AnotherLibrary)
            ASSERT_TRUE(
                QFile::copy(QString::fromStdString(realFolder + "/tiff-messages.so"), QString::fromStdString(path)));
        SetProgramModuleFolderForTests(parts.Path());
        std::string failure;
        EXPECT_FALSE(LoadsAsPicture(folder.File("a.pcx"), failure));
        EXPECT_EQ(failure,
                  "the part of this program that reads this format could not be loaded (" + path + c.reason + ")");
        // Twice: the answer stays the same, and nothing else is refused.
        EXPECT_FALSE(LoadsAsPicture(folder.File("a.pcx"), failure));
        EXPECT_EQ(failure,
                  "the part of this program that reads this format could not be loaded (" + path + c.reason + ")");
        EXPECT_TRUE(LoadsAsPicture(folder.File("a.tga"), failure)) << failure;
        SetProgramModuleFolderForTests("");
        EXPECT_TRUE(LoadsAsPicture(folder.File("a.pcx"), failure)) << failure;
    }
}

}  // namespace
}  // namespace orlenta
