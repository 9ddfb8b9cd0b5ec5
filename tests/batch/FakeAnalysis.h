#pragma once
// Stand-ins for the analysis of one picture, so that the queue and its worker
// can be driven step by step: they walk the picture through the states the
// real analysis writes, can hold a picture until the test lets it go, and
// can fail on a named picture.
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include "batch/PictSt.h"
#include "util/Errors.h"

namespace orlenta::test {

class FakeAnalysis {
public:
    // Pictures whose FileName is in Held wait in the job until Release().
    void Hold(const QString& name) {
        std::lock_guard lock(mutex_);
        held_.insert(name);
    }
    void Release(const QString& name) {
        std::lock_guard lock(mutex_);
        held_.erase(name);
        changed_.notify_all();
    }
    // Pictures whose FileName is in Failing end in "Working" with an Error.
    void Fail(const QString& name) {
        std::lock_guard lock(mutex_);
        failing_.insert(name);
    }

    // True once the job has begun picture Name (it may be held there).
    bool Began(const QString& name) const {
        std::lock_guard lock(mutex_);
        for (const QString& begun : begun_)
            if (begun == name) return true;
        return false;
    }
    std::vector<QString> Order() const {
        std::lock_guard lock(mutex_);
        return begun_;
    }
    bool AllOnWorkerThreads() const { return !onMainThread_; }

    void operator()(TSharpPic& picture) {
        if (QThread::currentThread() == mainThread_) onMainThread_ = true;
        picture.State.Set(kStateWorking);
        std::unique_lock lock(mutex_);
        begun_.push_back(picture.FileName);
        changed_.wait(lock, [&] { return !held_.contains(picture.FileName); });
        if (failing_.contains(picture.FileName)) throw Error("cannot read " + picture.FileName.toStdString());
        picture.State.Set(kStateFinish);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<QString> held_;
    std::set<QString> failing_;
    std::vector<QString> begun_;
    QThread* mainThread_ = QThread::currentThread();
    std::atomic<bool> onMainThread_{false};
};

}  // namespace orlenta::test
