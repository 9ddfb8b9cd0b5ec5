#pragma once
// The picture of one strip slot, and the mark of a picture whose analysis
// failed.
#include <QImage>

namespace orlenta {
class Bitmap32;
}

namespace orlenta::ui {

// A SlotWidth x SlotHeight white picture with Thumb copied onto it one to one
// (colour channels only, alpha ignored) at ((slot - thumb) div 2) on each
// axis; then every pure white pixel, the margins included, is made fully
// transparent so that the strip's own colour shows through. Null when
// there is no memory for it: the slot then shows nothing.
QImage ComposeSlotPicture(const Bitmap32& thumb, int slotWidth, int slotHeight);

// The slot of a picture that has not been analysed and cannot be looked at
// now (the worker holds it): what its empty thumbnail gives, a black square.
QImage BlackSlotPicture(int slotWidth, int slotHeight);

// Paints Thumb (at Width x Height) dark red with a white cross and the word
// "ошибка", so that the slot of a failed picture is told from the others.
void DrawFailedMark(Bitmap32& thumb, int width, int height);

}  // namespace orlenta::ui
