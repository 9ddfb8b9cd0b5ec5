#pragma once
// Ratings from the window: the keys 1 to 5, 0 and X and the same commands in
// the strip's context menu write xmp:Rating into the selected picture's
// sidecar; the rating shows in the slot's caption row and the status bar.
#include <vector>

class QAction;
class QLabel;
class QWidget;

namespace orlenta {
class TPictureList;
}

namespace orlenta::ui {

class FailureReports;
class ThumbStripView;

class RatingCommands {
public:
    // The commands as keys of Window and at the end of Strip's context
    // menu, acting on Strip's selected picture of Pictures; the selected
    // picture's rating shows in Panel; a sidecar that cannot be read is
    // reported to Failures.
    RatingCommands(QWidget* window, ThumbStripView* strip, TPictureList& pictures, QLabel* panel,
                   FailureReports& failures);

    // The rating shown for picture Index: -1 rejected, 0 none, 1 to 5.
    int Of(int index) const;
    // Picture Index has just been added: its rating is read from its sidecar.
    void ReadSidecar(int index);
    // Writes Rating (0 clears) into the selected picture's sidecar.
    void Rate(int rating);
    // Rejects the selected picture, or takes its reject back.
    void Reject();
    // The selected picture's rating in the panel.
    void Show();
    // 1 to 5 stars, clear, reject.
    const std::vector<QAction*>& Actions() const { return actions_; }

private:
    void Remember(int index, int rating);

    QWidget* window_;
    ThumbStripView* strip_;
    TPictureList& pictures_;
    QLabel* panel_;
    FailureReports& failures_;
    std::vector<QAction*> actions_;
    std::vector<int> ratings_;  // by picture; 0 when none is known
};

}  // namespace orlenta::ui
