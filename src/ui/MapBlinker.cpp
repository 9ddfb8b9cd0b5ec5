#include "ui/MapBlinker.h"

#include <QWidget>

namespace orlenta::ui {

MapBlinker::MapBlinker(QWidget* mapView, QObject* parent) : QObject(parent), mapView_(mapView) {
    timer_.setObjectName(QStringLiteral("TimerBlink"));
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MapBlinker::Tick);
}

void MapBlinker::Toggle() {
    if (timer_.isActive()) {
        Stop();
        return;
    }
    timer_.start();
    emit ActiveChanged(true);
}

void MapBlinker::Tick() {
    if (tag_ == 0) {
        mapView_->show();
        mapView_->raise();
        tag_ = 1;
    } else {
        mapView_->hide();
        tag_ = 0;
    }
}

void MapBlinker::Stop() {
    const bool wasActive = timer_.isActive();
    timer_.stop();
    mapView_->hide();
    tag_ = 0;
    if (wasActive) emit ActiveChanged(false);
}

}  // namespace orlenta::ui
