#include "util/QuietEventDispatcher.h"

namespace orlenta {

bool QuietEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags) { return false; }

void QuietEventDispatcher::registerSocketNotifier(QSocketNotifier*) {}

void QuietEventDispatcher::unregisterSocketNotifier(QSocketNotifier*) {}

void QuietEventDispatcher::registerTimer(int, qint64, Qt::TimerType, QObject*) {}

bool QuietEventDispatcher::unregisterTimer(int) { return false; }

bool QuietEventDispatcher::unregisterTimers(QObject*) { return false; }

QList<QAbstractEventDispatcher::TimerInfo> QuietEventDispatcher::registeredTimers(QObject*) const { return {}; }

int QuietEventDispatcher::remainingTime(int) { return -1; }

void QuietEventDispatcher::wakeUp() {}

void QuietEventDispatcher::interrupt() {}

}  // namespace orlenta
