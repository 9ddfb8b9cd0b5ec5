#include "ui/Loupe.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

#include "ui/FailureReasons.h"
#include "ui/LoupeGeometry.h"
#include "ui/Messages.h"
#include "ui/PictureView.h"

namespace orlenta::ui {

Loupe::Loupe(PictureView* main, PictureView* map, QObject* parent, LoupeReader::ReadFunction read)
    : QObject(parent), main_(main), map_(map), reader_(new LoupeReader(this, std::move(read))) {
    connect(reader_, &LoupeReader::Done, this, &Loupe::TileDone);
    // The map view lies over the main view while it blinks: both take the
    // mouse.
    for (PictureView* view : {main_, map_}) view->viewport()->installEventFilter(this);
}

bool Loupe::TakePicture() {
    if (!wanted_) picture_ = source_ ? source_() : LoupePicture();
    return picture_.index >= 0 && !picture_.upright.isEmpty();
}

void Loupe::SetWanted(bool wanted) {
    if (wanted_ == wanted) return;
    wanted_ = wanted;
    for (QAction* action : openKeys_) action->setEnabled(wanted);
    emit WantedChanged(wanted);
}

void Loupe::OpenAt(QPoint centre) {
    if (!TakePicture()) return;
    const QSize view = main_->DeviceSize();
    if (view.isEmpty()) return;
    SetWanted(true);
    window_ = LoupeRect(centre, view, picture_.upright);
    ShowLayers();
    ReadFor(window_);
}

void Loupe::OpenAtViewPoint(QPointF point) {
    if (!TakePicture()) return;
    const double ratio = main_->viewport()->devicePixelRatioF();
    const std::optional<QPoint> source = SourcePointAt(point * ratio, main_->DeviceRect().size(), picture_.upright);
    if (source) OpenAt(*source);
}

void Loupe::OpenOnSpot() {
    if (!TakePicture()) return;
    if (!picture_.sharpest) return;
    OpenAt(Middle(*picture_.sharpest));
}

void Loupe::Toggle() {
    if (wanted_) return Close();
    if (!TakePicture()) return;
    const QPointF mouse = main_->viewport()->mapFromGlobal(QCursor::pos());
    if (main_->PictureRect().contains(mouse.toPoint()))
        OpenAtViewPoint(mouse);
    else
        OpenAt(QPoint(picture_.upright.width() / 2, picture_.upright.height() / 2));
}

void Loupe::Close() {
    // A read still under way is for a loupe that is gone.
    ++number_;
    asked_ = {};
    tile_ = {};
    shown_ = false;
    pressed_ = dragged_ = false;
    SetWanted(false);
    ShowLayers();
}

void Loupe::Pan(QPoint delta) {
    if (!shown_) return;
    const PixelRect moved = MoveLoupe(window_, delta, picture_.upright);
    if (moved == window_) return;
    window_ = moved;
    ShowLayers();
    ReadFor(window_);
}

// A read is asked for only when neither the pixels at hand nor those on
// the way hold the whole window.
void Loupe::ReadFor(const PixelRect& window) {
    if (!tile_.photo.isNull() && Holds(tile_.rect, window)) return;
    if (!asked_.Empty() && Holds(asked_, window)) return;
    LoupeRequest request;
    request.number = ++number_;
    request.path = picture_.path;
    request.orientation = picture_.orientation;
    request.rect = ReadAround(window, picture_.upright);
    request.picture = picture_.upright;
    request.identity = picture_.identity;
    request.map = picture_.map;
    asked_ = request.rect;
    reader_->Read(std::move(request));
}

void Loupe::TileDone(const LoupeTile& tile) {
    // Read for a window since left, or for another picture.
    if (tile.number != number_ || !wanted_) return;
    asked_ = {};
    if (!tile.Ok()) return Fail(tile);
    tile_ = tile;
    shown_ = true;
    ShowLayers();
    // The window may have moved on past these pixels while they were read.
    ReadFor(window_);
}

void Loupe::Fail(const LoupeTile& tile) {
    const QString reason = tile.changed ? text::LoupeFileChanged() : WindowReason(QString::fromStdString(tile.error));
    Close();
    emit Failed(text::LoupeFailed(QFile::decodeName(picture_.path.c_str()), reason));
}

void Loupe::ShowLayers() {
    if (!shown_) {
        main_->SetLoupe(std::nullopt);
        map_->SetLoupe(std::nullopt);
        return;
    }
    LoupeLayer layer{picture_.upright, window_, tile_.rect, tile_.photo};
    main_->SetLoupe(layer);
    if (!tile_.map.isNull()) layer.tile = tile_.map;
    map_->SetLoupe(layer);
    for (PictureView* view : {main_, map_})
        view->viewport()->setCursor(pressed_ && dragged_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void Loupe::Resized() {
    if (!wanted_) return;
    window_ = LoupeRect(Middle(window_), main_->DeviceSize(), picture_.upright);
    ShowLayers();
    ReadFor(window_);
}

bool Loupe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == main_->viewport()) Resized();
    return MouseEvent(event) || QObject::eventFilter(watched, event);
}

// A click without a drag opens the loupe at the point, or closes it; a drag
// pans it.
bool Loupe::MouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF point = mouse->position();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (mouse->button() != Qt::LeftButton) return false;
        pressed_ = true;
        dragged_ = false;
        pressPoint_ = lastPoint_ = point;
        return true;
    }
    if (!pressed_) return false;
    if (type == QEvent::MouseMove) {
        if (!dragged_ && (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            dragged_ = true;
            lastPoint_ = pressPoint_;
        }
        if (dragged_) {
            const double ratio = main_->viewport()->devicePixelRatioF();
            const QPointF moved = (lastPoint_ - point) * ratio;
            const QPoint delta(static_cast<int>(std::lround(moved.x())), static_cast<int>(std::lround(moved.y())));
            if (!delta.isNull()) {
                // What the rounding left behind counts at the next move.
                lastPoint_ -= QPointF(delta) / ratio;
                Pan(delta);
            }
        }
        return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    const bool click = !dragged_;
    pressed_ = dragged_ = false;
    if (click) {
        if (wanted_)
            Close();
        else
            OpenAtViewPoint(point);
    }
    ShowLayers();
    return true;
}

void Loupe::AddKeysTo(QWidget* window) {
    auto add = [this, window](const QKeySequence& key, const QString& name, auto slot) {
        auto* action = new QAction(window);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        window->addAction(action);
        return action;
    };
    toggle_ = add(QKeySequence(Qt::Key_Z), QStringLiteral("LoupeToggle"), [this] { Toggle(); });
    toggle_->setText(text::LoupeCommand());
    spot_ = add(QKeySequence(Qt::Key_S), QStringLiteral("LoupeSpot"), [this] { OpenOnSpot(); });
    spot_->setText(text::SharpSpotCommand());
    openKeys_.push_back(add(QKeySequence(Qt::Key_Escape), QStringLiteral("LoupeClose"), [this] { Close(); }));
    const struct {
        Qt::Key key;
        int dx, dy;
        const char* name;
    } arrows[] = {{Qt::Key_Left, -1, 0, "LoupeLeft"},
                  {Qt::Key_Right, 1, 0, "LoupeRight"},
                  {Qt::Key_Up, 0, -1, "LoupeUp"},
                  {Qt::Key_Down, 0, 1, "LoupeDown"}};
    for (const auto& arrow : arrows)
        openKeys_.push_back(add(QKeySequence(arrow.key), QString::fromLatin1(arrow.name),
                                [this, dx = arrow.dx, dy = arrow.dy] { Pan(ArrowStep(dx, dy, window_)); }));
    for (QAction* action : openKeys_) action->setEnabled(wanted_);
}

}  // namespace orlenta::ui
