// A strip slot that Qt cannot make: Qt gives a null picture instead of
// failing, and the slot must stay null rather than be written through its
// null lines. A slot too wide for Qt's line length is refused the same way
// on every machine, which a lack of memory is not.
#include <gtest/gtest.h>

#include <QImage>

#include "imaging/bitmap/Bitmap32.h"
#include "ui/SlotPicture.h"

namespace orlenta::ui {
namespace {

TEST(SlotPictureTest, ASlotQtCannotMakeIsNullAndNothingIsWrittenToIt) {
    Bitmap32 thumb(4, 4);
    thumb.Clear(0xFF336699u);
    // 600,000,000 pixels of 4 bytes: a line beyond what Qt makes.
    const QImage slot = ComposeSlotPicture(thumb, 600'000'000, 1);
    EXPECT_TRUE(slot.isNull());
}

}  // namespace
}  // namespace orlenta::ui
