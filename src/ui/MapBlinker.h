#pragma once
// The blinking of the sharpness map over the picture: once a second the map
// view is shown, then hidden. The tag tells which half comes next (0: show,
// 1: hide). Switching the blinking off always returns to the photo (a map
// left over it would cover every picture selected afterwards), and
// switching on again begins with the map.
#include <QObject>
#include <QTimer>

class QWidget;

namespace orlenta::ui {

class MapBlinker : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    MapBlinker(QWidget* mapView, QObject* parent = nullptr);

    QTimer* Timer() { return &timer_; }  // TimerBlink
    int Tag() const { return tag_; }
    bool Active() const { return timer_.isActive(); }

    void Toggle();  // TntSpeedButtonClick
    void Tick();    // TimerBlinkTimer
    void Stop();    // off, the map hidden

signals:
    void ActiveChanged(bool active);

private:
    QWidget* mapView_;
    QTimer timer_;
    int tag_ = 0;
};

}  // namespace orlenta::ui
