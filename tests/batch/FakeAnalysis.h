#pragma once
// Stand-ins for the analysis of one picture, so that the queue and its worker
// can be driven step by step: they walk the picture through the states the
// real analysis writes, can hold a picture until the test lets it go, and
// can fail on a named picture.
#include <QString>
#include <QThread>
#include <atomic>
#include <mutex>
#include <set>

#include "batch/PictSt.h"
#include "common/NameGate.h"
#include "common/ThreadState.h"
#include "util/Errors.h"

namespace orlenta::test {

class FakeAnalysis : public NameGate {
public:
    // Pictures whose FileName is in Failing end in "Working" with an Error.
    void Fail(const QString& name) {
        std::lock_guard lock(mutex_);
        failing_.insert(name);
    }
    bool AllOnWorkerThreads() const { return !onMainThread_; }
    // The system's id of the thread that took up the last picture.
    pid_t WorkerThreadId() const { return workerId_; }

    void operator()(TSharpPic& picture) {
        if (QThread::currentThread() == mainThread_) onMainThread_ = true;
        workerId_ = OwnThreadId();
        picture.State.Set(kStateWorking);
        Pass(picture.FileName);
        std::lock_guard lock(mutex_);
        if (failing_.contains(picture.FileName)) throw Error("cannot read " + picture.FileName.toStdString());
        picture.State.Set(kStateFinish);
    }

private:
    std::mutex mutex_;
    std::set<QString> failing_;
    QThread* mainThread_ = QThread::currentThread();
    std::atomic<bool> onMainThread_{false};
    std::atomic<pid_t> workerId_{0};
};

}  // namespace orlenta::test
