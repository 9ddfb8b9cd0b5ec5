#pragma once
// The event dispatcher of a Qt thread that never runs an event loop of its
// own: it only posts to other threads and waits for them. Qt would give the
// thread glib's dispatcher, made on the new thread as it starts, and glib
// ends the process (abort) when an allocation of its own fails there, or
// when the thread ends and glib lets go of its per-thread blocks. This one
// is made by the thread that starts the new one, where a lack of memory is
// an ordinary failure, and asks for nothing after. Timers and socket
// notifiers made on such a thread would never fire; none are.
#include <QAbstractEventDispatcher>

namespace orlenta {

class QuietEventDispatcher : public QAbstractEventDispatcher {
public:
    using QAbstractEventDispatcher::QAbstractEventDispatcher;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
};

}  // namespace orlenta
