#pragma once
// The file dialog of the Open command: several pictures at once. Tests put
// their own chooser in its place (an empty one restores the dialog).
#include <QStringList>
#include <functional>

class QWidget;

namespace orlenta::ui {

using PictureChooser = std::function<QStringList(QWidget* parent)>;

// The chosen files in the dialog's order; empty when the user cancels. The
// dialog opens where the last choice was made.
QStringList ChoosePictures(QWidget* parent);
void SetPictureChooser(PictureChooser chooser);

}  // namespace orlenta::ui
