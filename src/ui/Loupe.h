#pragma once
// The loupe: the selected picture at 100 % in the main view and the map
// view, around a point the user clicked (or the mouse for Z, or the sharp
// spot for S and a double click on the slot). Dragging or the arrow keys
// pan; Escape, Z or a click without a drag go back to the fitted picture.
// The pixels come from the file through LoupeReader; until the first ones
// arrive the fitted picture stays, and when they cannot be read it stays
// and Failed says why.
#include <QObject>
#include <QPointF>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bitmap/PixelRect.h"
#include "ui/LoupeReader.h"

class QAction;
class QWidget;

namespace orlenta {
class FullSizeMap;
}

namespace orlenta::ui {

class PictureView;

// The selected picture as the loupe needs it.
struct LoupePicture {
    int index = -1;    // none: the loupe cannot open
    std::string path;  // the file system's bytes
    int orientation = 1;
    QSize upright;          // the full-size picture as the camera was held
    FileIdentity identity;  // of the file the analysis read
    std::optional<PixelRect> sharpest;
    std::shared_ptr<const FullSizeMap> map;
};

class Loupe : public QObject {
    Q_OBJECT
public:
    Loupe(PictureView* main, PictureView* map, QObject* parent = nullptr, LoupeReader::ReadFunction read = {});

    // The selected picture, asked for each time the loupe opens (its file
    // may have been renamed since it was selected).
    void SetPictureSource(std::function<LoupePicture()> source) { source_ = std::move(source); }
    // Another picture (or none) is shown: the loupe closes and what is
    // being read for the last one is dropped.
    void PictureChanged() { Close(); }
    const LoupePicture& Picture() const { return picture_; }

    // Open around Centre (upright picture pixels), or where the main view
    // shows Point (its own coordinates), or on the sharp spot.
    void OpenAt(QPoint centre);
    void OpenAtViewPoint(QPointF point);
    void OpenOnSpot();
    void Close();
    // Z: open around the mouse when it is over the picture (else its
    // middle), or close.
    void Toggle();
    // By Delta device pixels of the view, the picture following the hand.
    void Pan(QPoint delta);

    // Asked for and not closed since: shown, or its first pixels on the way.
    bool Wanted() const { return wanted_; }
    // Its pixels are on screen.
    bool Shown() const { return shown_; }
    const PixelRect& Window() const { return window_; }

    // Z, S, Escape and the arrows as the window's shortcuts; Escape and the
    // arrows only while the loupe is wanted, so that otherwise the arrows
    // move the selection.
    void AddKeysTo(QWidget* window);
    QAction* ToggleAction() const { return toggle_; }
    QAction* SpotAction() const { return spot_; }

signals:
    // The pixels could not be read; Text says so in the window's language.
    void Failed(const QString& text);
    void WantedChanged(bool wanted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected picture from the source while the loupe is closed; false
    // when there is none to open.
    bool TakePicture();
    void SetWanted(bool wanted);
    void ReadFor(const PixelRect& window);
    void TileDone(const LoupeTile& tile);
    void ShowLayers();
    void Fail(const LoupeTile& tile);
    bool MouseEvent(QEvent* event);
    void Resized();

    PictureView* main_;
    PictureView* map_;
    LoupeReader* reader_;
    std::function<LoupePicture()> source_;
    LoupePicture picture_;
    bool wanted_ = false;
    bool shown_ = false;
    PixelRect window_;
    LoupeTile tile_;
    quint64 number_ = 0;  // of the newest request
    PixelRect asked_;     // what the newest request reads
    // A press of the left button and whether it became a drag.
    bool pressed_ = false;
    bool dragged_ = false;
    QPointF pressPoint_, lastPoint_;
    QAction* toggle_ = nullptr;
    QAction* spot_ = nullptr;
    std::vector<QAction*> openKeys_;  // Escape and the arrows
};

}  // namespace orlenta::ui
