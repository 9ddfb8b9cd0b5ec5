#include "ui/MapBlinker.h"

#include <QWidget>

namespace orlenta::ui {

MapBlinker::MapBlinker(QWidget* mapView, QObject* parent) : QObject(parent), mapView_(mapView) {
    timer_.setObjectName(QStringLiteral("TimerBlink"));
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MapBlinker::Tick);
}

void MapBlinker::Toggle() {
    if (timer_.isActive())
        timer_.stop();
    else
        timer_.start();
    emit ActiveChanged(timer_.isActive());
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
    if (!timer_.isActive()) return;
    timer_.stop();
    emit ActiveChanged(false);
}

}  // namespace orlenta::ui
