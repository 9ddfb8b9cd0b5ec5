#pragma once
// Stand-ins for the analysis of one picture, so that the queue and its worker
// can be driven step by step: they walk the picture through the states the
// real analysis writes, can hold a picture until the test lets it go, and
// can fail on a named picture.
#include <QString>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "batch/BatchQueue.h"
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

// A stand-in for the analysis in its two stages: the first stage passes the
// gate under the picture's name, then records "NAME/read" (and fails there
// for a name in Failing), tells the queue it is done, passes "NAME/rest" and
// writes its stand-in training row. Each picture records the thread that ran
// it.
class StagedFakeAnalysis : public NameGate {
public:
    void Fail(const QString& name) {
        std::lock_guard lock(mutex_);
        failing_.insert(name);
    }
    // The rows in the order they were written, one per picture.
    std::vector<QString> Rows() const {
        std::lock_guard lock(mutex_);
        return rows_;
    }
    pid_t ThreadOf(const QString& name) const {
        std::lock_guard lock(mutex_);
        const auto found = threads_.find(name);
        return found == threads_.end() ? 0 : found->second;
    }
    BatchQueue::StagedJob Job() {
        return [this](TSharpPic& picture, const BatchQueue::StageDone& firstStageDone) {
            (*this)(picture, firstStageDone);
        };
    }

    void operator()(TSharpPic& picture, const BatchQueue::StageDone& firstStageDone) {
        const QString name = picture.FileName;
        {
            std::lock_guard lock(mutex_);
            threads_[name] = OwnThreadId();
        }
        picture.State.Set(kStateWorking);
        Pass(name);
        Pass(name + "/read");
        {
            std::lock_guard lock(mutex_);
            if (failing_.contains(name)) throw Error("cannot read " + name.toStdString());
        }
        firstStageDone();
        Pass(name + "/rest");
        std::lock_guard lock(mutex_);
        rows_.push_back(name);
        picture.State.Set(kStateFinish);
    }

private:
    mutable std::mutex mutex_;
    std::set<QString> failing_;
    std::vector<QString> rows_;
    std::map<QString, pid_t> threads_;
};

}  // namespace orlenta::test
