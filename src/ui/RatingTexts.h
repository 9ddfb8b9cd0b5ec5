#pragma once
// The window's words and marks for ratings and for sidecars that could not
// be read, written or moved.
#include <QString>

#include "sidecar/Sidecar.h"

namespace orlenta::ui {

// The mark in a slot's caption row: one star per star, a cross for a
// rejected picture, nothing without a rating.
QString RatingMark(int rating);
// The rating of the selected picture for the status bar.
QString RatingStatusText(int rating);

// The context menu's rating commands: "★" to "★★★★★" for 1 to 5.
QString StarsCommandText(int stars);
QString ClearRatingCommandText();
QString RejectCommandText();

// Why Outcome failed, in words for the user.
QString SidecarReason(const sidecar::Outcome& outcome);
// The boxes: the sidecar, then the reason.
QString SidecarWriteFailureText(const sidecar::Outcome& outcome);
QString SidecarReadFailureText(const sidecar::Outcome& outcome);
// A sidecar that is a link does not go along with its picture.
QString SidecarLinkLeftText(const QString& sidecar);

}  // namespace orlenta::ui
