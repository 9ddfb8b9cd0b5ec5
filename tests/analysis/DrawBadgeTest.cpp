#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "analysis/map/ResultColours.h"
#include "batch/PictSt.h"

namespace orlenta {
namespace {

TEST(Badge, ColourAndTextAreDecidedSeparately) {
    struct Case {
        double mean;
        uint32_t colour;
        const char* text;
    };
    const Case cases[] = {
        {2.5, 0x007F00u, "2.5"},    {2.45, 0x808000u, "2.5"},   {1.9, 0x800080u, "1.9"},  {1.95, 0x808000u, "1.9"},
        {12.25, 0x007F00u, "12.3"}, {0.0, 0x800080u, "0.0"},    {2.25, 0x808000u, "2.3"}, {2.15, 0x808000u, "2.1"},
        {1.91, 0x808000u, "1.9"},   {2.4999, 0x808000u, "2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BadgeColour(c.mean), c.colour) << c.mean;
        EXPECT_EQ(BadgeText(c.mean), c.text) << c.mean;
    }
}

struct Box {
    int right, bottom;  // last pixel column and row of the box
};

Box ExpectedBox(const char* text) {
    Bitmap32 probe(1, 1);
    probe.SetFont(QStringLiteral("Verdana"), 9);
    const QSize extent = probe.TextExtent(QString::fromLatin1(text));
    return {extent.width() + 3, extent.height() + 3};
}

constexpr uint32_t kThumbColour = 0xFF204060u;

std::unique_ptr<TSharpPic> BadgedThumb(double mean, int width = 96, int height = 72) {
    auto picture = std::make_unique<TSharpPic>();
    picture->ThumbBitmap = std::make_unique<Bitmap32>(width, height);
    picture->ThumbBitmap->Clear(kThumbColour);
    picture->DrawBadge(mean);
    return picture;
}

TEST(DrawBadge, BoxReplacesThePixelsUpToOneBeyondTheShadow) {
    for (double mean : {2.5, 12.25}) {
        const auto picture = BadgedThumb(mean);
        const Bitmap32& thumb = *picture->ThumbBitmap;
        const Box box = ExpectedBox(mean == 2.5 ? "2.5" : "12.3");
        ASSERT_LT(box.right + 1, thumb.Width());
        ASSERT_LT(box.bottom + 1, thumb.Height());
        // Corners the text never reaches.
        EXPECT_EQ(thumb.Pixel(box.right, 1), 0x7FFFFFFFu) << mean;
        EXPECT_EQ(thumb.Pixel(1, box.bottom), 0x7FFFFFFFu) << mean;
        EXPECT_EQ(thumb.Pixel(box.right, box.bottom), 0x7FFFFFFFu) << mean;
        // Just outside: untouched.
        for (int x = 0; x <= box.right + 1; ++x) EXPECT_EQ(thumb.Pixel(x, 0), kThumbColour);
        for (int y = 0; y <= box.bottom + 1; ++y) EXPECT_EQ(thumb.Pixel(0, y), kThumbColour);
        EXPECT_EQ(thumb.Pixel(box.right + 1, 1), kThumbColour);
        EXPECT_EQ(thumb.Pixel(1, box.bottom + 1), kThumbColour);
        EXPECT_EQ(thumb.Pixel(box.right + 1, box.bottom + 1), kThumbColour);
        EXPECT_EQ(thumb.FontName(), QStringLiteral("Verdana"));
        EXPECT_EQ(thumb.FontSize(), 9);
    }
    EXPECT_GT(ExpectedBox("12.3").right, ExpectedBox("2.5").right);
}

TEST(DrawBadge, TextIsDrawnInTheBandColourOnTop) {
    const struct {
        double mean;
        uint32_t wanted;
    } cases[] = {{2.5, 0xFF007F00u}, {2.0, 0xFF808000u}, {1.0, 0xFF800080u}};
    for (const auto& [mean, wanted] : cases) {
        const auto picture = BadgedThumb(mean);
        const Bitmap32& thumb = *picture->ThumbBitmap;
        int found = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) found += (thumb.Pixel(x, y) & 0xFFFFFFu) == (wanted & 0xFFFFFFu);
        EXPECT_GT(found, 3) << mean;
    }
}

// The whole badge, pixel for pixel, against one drawn here from the drawing
// primitives with the literal layout: the box from (1, 1) to one pixel
// beyond the black copy, then the text in white at (1, 1), in black at
// (3, 3) and in the band's colour at (2, 2), in that order.
TEST(DrawBadge, ThreeCopiesOfTheTextInTheirPlacesAndOrder) {
    const struct {
        double mean;
        const char* text;
        uint32_t colour;
    } cases[] = {{2.5, "2.5", 0x007F00u}, {2.0, "2.0", 0x808000u}, {1.0, "1.0", 0x800080u}, {12.25, "12.3", 0x007F00u}};
    for (const auto& c : cases) {
        Bitmap32 expected(96, 72);
        expected.Clear(kThumbColour);
        expected.SetFont(QStringLiteral("Verdana"), 9);
        const QString text = QString::fromLatin1(c.text);
        const QSize extent = expected.TextExtent(text);
        expected.FillRectClipped(1, 1, extent.width() + 4, extent.height() + 4, 0x7FFFFFFFu);
        expected.TextOut(1, 1, text, 0xFFFFFFu);
        expected.TextOut(3, 3, text, 0x000000u);
        expected.TextOut(2, 2, text, c.colour);
        const auto picture = BadgedThumb(c.mean);
        const Bitmap32& thumb = *picture->ThumbBitmap;
        int different = 0;
        for (int y = 0; y < thumb.Height(); ++y)
            for (int x = 0; x < thumb.Width(); ++x) different += thumb.Pixel(x, y) != expected.Pixel(x, y);
        EXPECT_EQ(different, 0) << c.mean;
    }
}

TEST(DrawBadge, TinyThumbnailCutsTheBox) {
    const auto picture = BadgedThumb(2.0, 6, 5);
    const Bitmap32& thumb = *picture->ThumbBitmap;
    for (int x = 0; x < 6; ++x) EXPECT_EQ(thumb.Pixel(x, 0), kThumbColour);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(thumb.Pixel(0, y), kThumbColour);
    EXPECT_EQ(thumb.Width(), 6);
    EXPECT_EQ(thumb.Height(), 5);
}

}  // namespace
}  // namespace orlenta
