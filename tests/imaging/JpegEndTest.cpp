// A JPEG file whose end marker (FF D9) is missing: many phones and broken
// copies leave files so. Such a file is read when every row of it came from
// the file's own data, and refused when the decoder would have filled rows
// in: for a sequential file, when the data of a scan ends early or a
// channel's scan is missing; for a progressive one, when any scan that the
// coefficients still need is missing or cut.
#include <gtest/gtest.h>

#include <string>

#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/codec/JpegReader.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::SamePixels;

// Where the last scan's header (FF DA) begins.
size_t LastScanStart(const std::string& jpeg) {
    const size_t at = jpeg.rfind("\xFF\xDA");
    EXPECT_NE(at, std::string::npos);
    return at;
}

std::string WithoutEnd(const std::string& jpeg) {
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
    return jpeg.substr(0, jpeg.size() - 2);
}

class JpegEndTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogFilePath(folder_.File("orlenta.log")); }
    void TearDown() override { SetLogFilePath(""); }

    // Reads Bytes through the JPEG reader, the check before the generic
    // loader and the generic loader; all three must agree. True when read,
    // and then the pixels must be those of Whole.
    bool Read(const std::string& bytes, const Bitmap32& whole) {
        const std::string name = folder_.File("p.jpg");
        test::WriteWholeFile(name, bytes);
        Bitmap32 fast;
        const bool readFast = ReadJpegBitmap32(fast, name);
        const bool intact = JpegDataIntact(name);
        Bitmap32 loaded;
        std::string failure;
        LoadPicture32(name, loaded, failure);
        EXPECT_EQ(readFast, intact);
        EXPECT_EQ(readFast, failure.empty()) << failure;
        if (readFast) {
            EXPECT_TRUE(SamePixels(fast, whole));
            EXPECT_TRUE(SamePixels(loaded, whole));
        } else {
            EXPECT_TRUE(fast.Empty());
            EXPECT_FALSE(failure.empty());
        }
        return readFast;
    }
    Bitmap32 Whole(const std::string& bytes) {
        const std::string name = folder_.File("whole.jpg");
        test::WriteWholeFile(name, bytes);
        Bitmap32 whole;
        EXPECT_TRUE(ReadJpegBitmap32(whole, name));
        return whole;
    }

    test::TempFolder folder_;
};

TEST_F(JpegEndTest, EveryLayoutIsReadWithoutItsEndMarkerAndRefusedWhenAScanIsMissingOrCut) {
    const Bitmap32 picture = test::MakeTestPicture(203, 131);
    struct Layout {
        const char* label;
        std::string bytes;
    } layouts[] = {
        {"sequential, one scan", test::EncodeJpeg(picture)},
        {"sequential, a scan per channel", test::EncodeOneScanPerChannelJpeg(picture)},
        {"progressive", test::EncodeProgressiveJpeg(picture)},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.label);
        const Bitmap32 whole = Whole(layout.bytes);
        ASSERT_FALSE(whole.Empty());
        EXPECT_TRUE(Read(layout.bytes, whole));
        EXPECT_TRUE(Read(WithoutEnd(layout.bytes), whole));
        // The last scan's data cut by 40 bytes, with and without the marker.
        const std::string cut = layout.bytes.substr(0, layout.bytes.size() - 42);
        EXPECT_FALSE(Read(cut, whole));
        EXPECT_FALSE(Read(cut + "\xFF\xD9", whole));
    }
    // The last scan missing whole: in the sequential file with one scan that
    // is all of the picture, in the others a channel or a refinement.
    for (size_t i = 0; i < std::size(layouts); ++i) {
        SCOPED_TRACE(layouts[i].label);
        const std::string& bytes = layouts[i].bytes;
        EXPECT_FALSE(Read(bytes.substr(0, LastScanStart(bytes)), Whole(bytes)));
    }
}

}  // namespace
}  // namespace orlenta
