#include "batch/BatchQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "batch/BatchTrace.h"
#include "util/Errors.h"
#include "util/HappensBefore.h"
#include "util/Log.h"
#include "util/QuietEventDispatcher.h"
#include "util/Turnstile.h"

namespace orlenta {

bool HasJpegMark(const QByteArray& systemName) {
    QByteArray bytes = systemName;
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return bytes.contains(".JPG");
}

bool HasJpegMark(const QString& name) { return HasJpegMark(QFile::encodeName(name)); }

QString FailureText(const QString& fileName, const QString& kind, const QString& reason) {
    // The analysis names the picture in most of its messages already.
    const QString prefix = fileName + QStringLiteral(": ");
    const QString plain = reason.startsWith(prefix) ? reason.mid(prefix.size()) : reason;
    return QStringLiteral("Could not analyse %1\n\n%2: %3").arg(fileName, kind, plain);
}

QString TableFailureText(const QString& fileName, const QString& reason) {
    return QStringLiteral("%1 was analysed, but its training rows could not be written\n\n%2").arg(fileName, reason);
}

BatchQueue::StagedJob BatchQueue::InOneStage(Job job) {
    return [job = std::move(job)](TSharpPic& picture, const StageDone&) { job(picture); };
}

BatchQueue::BatchQueue(Job job, int thumbWidth, int thumbHeight, QObject* parent)
    : BatchQueue(InOneStage(std::move(job)), thumbWidth, thumbHeight, parent) {}

BatchQueue::BatchQueue(StagedJob job, int thumbWidth, int thumbHeight, QObject* parent)
    : QObject(parent), job_(std::move(job)), thumbWidth_(thumbWidth), thumbHeight_(thumbHeight) {}

BatchQueue::~BatchQueue() { Shutdown(); }

AddResult BatchQueue::AddPicture(const QString& name, const QByteArray& systemName) {
    if (list_.Full()) return AddResult::ListFull;
    if (!(systemName.isEmpty() ? HasJpegMark(name) : HasJpegMark(systemName))) return AddResult::NotJpeg;
    const int count = list_.Count();
    if (processed_.load() == count) batchBase_ = count;  // idle: a new batch begins
    auto picture = std::make_unique<TSharpPic>();
    picture->FileName = name;
    picture->SystemFileName = systemName.toStdString();
    picture->ThumbWidth = thumbWidth_;
    picture->ThumbHeight = thumbHeight_;
    picture->WorkWidth = DefaultWorkWidth;
    picture->WorkHeight = DefaultWorkHeight;
    picture->Options = options_;
    picture->State.Set(kStateWait);  // last: from here on the worker may take it
    list_.Append(std::move(picture));
    EmitProgress();
    return AddResult::Accepted;
}

void BatchQueue::StartWorker() {
    // Only the main thread starts runs and only it clears thread_ (in
    // OnThreadFinished), so this test and the creation below are one step.
    if (thread_ || abandon_) return;
    thread_.reset(QThread::create([this] {
        JvThreadLoadsExecute();
        HappensBefore(&thread_);  // the run is over: see ReapThread
    }));
    // The worker runs no event loop; a dispatcher made here keeps glib, and
    // its abort on a failed allocation, off the worker's thread.
    thread_->setEventDispatcher(new QuietEventDispatcher);
    connect(thread_.get(), &QThread::finished, this, &BatchQueue::OnThreadFinished, Qt::QueuedConnection);
    thread_->start(QThread::IdlePriority);
    // When no thread can be had (the address space or the thread limit used
    // up), QThread only warns: the waiting pictures would wait for a run
    // that never comes.
    if (!thread_->isRunning() && !thread_->isFinished()) FailWaitingPictures();
}

void BatchQueue::FailWaitingPictures() {
    thread_.reset();
    for (int i = 0; i < list_.Count(); ++i) {
        TSharpPic& picture = list_[i];
        if (picture.State != kStateWait) continue;
        picture.State.Set(kStateWorking);  // taken up and failed, as the worker leaves such a picture
        processed_.fetch_add(1);
        const Failure failure = MemoryFailure();
        ReportFailure(i, failure.kind, failure.reason);
    }
    EmitProgress();
}

// What the lanes of one run share. Pictures are taken under FirstStage, the
// lock of the lane whose picture is being read, so they are taken in the
// list's order; Ends lets each picture end in the order it was taken.
struct BatchQueue::Lanes {
    std::mutex firstStage;
    Turnstile ends;
    size_t taken = 0;  // the pictures taken so far (under firstStage)
    int next = 0;      // where the next look at the list begins (under firstStage)
    bool secondTried = false;
    std::thread second;
};

void BatchQueue::JvThreadLoadsExecute() noexcept {
    Lanes lanes;
    lanes.secondTried = lanes_ < 2;
    RunLane(lanes);
    if (lanes.second.joinable()) lanes.second.join();
}

// The next waiting picture, or -1 when the run has none left (under the
// first stage's lock). The count is read anew every time, so names added
// during the run are taken up by it.
int BatchQueue::TakeWaitingPicture(Lanes& lanes) noexcept {
    for (; lanes.next < list_.Count() && !abandon_; ++lanes.next) {
        if (list_[lanes.next].State != kStateWait) continue;
        TraceBatchEvent(kTraceTaken, lanes.next);
        return lanes.next++;
    }
    seenCount_.store(lanes.next);
    return -1;
}

// The second lane starts with the first picture's first stage done (under
// the first stage's lock); without a thread the one lane does it all.
void BatchQueue::StartSecondLane(Lanes& lanes) noexcept {
    if (lanes.secondTried) return;
    lanes.secondTried = true;
    try {
        lanes.second = std::thread([this, &lanes] { RunLane(lanes); });
    } catch (...) {  // no thread, or no memory for its start
    }
}

void BatchQueue::RunLane(Lanes& lanes) noexcept {
    for (;;) {
        std::unique_lock firstStage(lanes.firstStage);
        const int index = TakeWaitingPicture(lanes);
        if (index < 0) return;
        const size_t ticket = lanes.taken++;
        std::optional<Turnstile::Pass> turn;
        // Takes no memory and cannot fail, so the picture's turn always
        // comes and goes, whatever happens to the picture.
        auto passOn = [&]() noexcept {
            if (turn) return;
            StartSecondLane(lanes);
            firstStage.unlock();
            turn.emplace(lanes.ends, ticket);
        };
        const StageDone firstStageDone = std::ref(passOn);  // a reference is held without memory
        const std::optional<Failure> failure = RunJob(list_[index], firstStageDone);
        passOn();
        processed_.fetch_add(1);
        if (failure) Report(index, *failure);
        if (StopRequested || abandon_) continue;
        ShowFromWorker();
    }
}

BatchQueue::Failure BatchQueue::MemoryFailure() {
    // Literals: their strings are static, and copies of them take no memory.
    return Failure{false, QStringLiteral("Out of memory"),
                   QStringLiteral("There is not enough memory to analyse this picture.")};
}

BatchQueue::Failure BatchQueue::FailureOf(const std::exception_ptr& caught) noexcept {
    try {
        try {
            std::rethrow_exception(caught);
        } catch (const TableWriteError& e) {
            return Failure{true, {}, QString::fromStdString(e.what())};
        } catch (const Error& e) {
            return Failure{false, QString::fromUtf8(e.Kind()), QString::fromStdString(e.what())};
        } catch (const std::bad_alloc&) {
            return MemoryFailure();
        } catch (const std::exception& e) {
            return Failure{false, QStringLiteral("Error"), QString::fromStdString(e.what())};
        } catch (...) {
            return Failure{false, QStringLiteral("Error"), QStringLiteral("Unknown error")};
        }
    } catch (...) {  // no memory left to word the failure
        return MemoryFailure();
    }
}

std::optional<BatchQueue::Failure> BatchQueue::RunJob(TSharpPic& picture, const StageDone& firstStageDone) noexcept {
    try {
        job_(picture, firstStageDone);
        return std::nullopt;
    } catch (...) {
        return FailureOf(std::current_exception());
    }
}

void BatchQueue::Report(int index, const Failure& failure) noexcept {
    try {
        if (failure.tableOnly)
            ReportTableFailure(index, failure.reason);
        else
            ReportFailure(index, failure.kind, failure.reason);
    } catch (...) {
        // Copying a failure takes no memory (its texts are shared).
        Unposted& place = unposted_[static_cast<size_t>(index)];
        place.failure = failure;
        place.waiting.store(true, std::memory_order_release);
    }
}

void BatchQueue::ShowFromWorker() noexcept {
    // The main thread waits for this thread only in WaitForWorker, which
    // serves this very call while it waits; so this cannot deadlock.
    try {
        QMetaObject::invokeMethod(this, &BatchQueue::ShowFinishedPictures, Qt::BlockingQueuedConnection);
    } catch (...) {
        // Not posted for lack of memory: the next picture's call, or the
        // end of the run, shows this one.
    }
}

void BatchQueue::DeliverLeftOvers() {
    if (StopRequested || abandon_) return;
    for (int i = 0; i < list_.Count(); ++i) {
        Unposted& place = unposted_[static_cast<size_t>(i)];
        if (!place.waiting.exchange(false, std::memory_order_acquire)) continue;
        const Failure failure = std::exchange(place.failure, Failure{});
        EmitFailure(i, failure.tableOnly ? TableFailureText(list_[i].FileName, failure.reason)
                                         : wording_(list_[i].FileName, failure.kind, failure.reason));
    }
}

void BatchQueue::ReportFailure(int index, const QString& kind, const QString& reason) {
    TraceBatchEvent(kTraceFailed, index);
    // Posted, not waited for: the worker goes on while the user reads it.
    // The name is read on the main thread, which is the one that renames.
    QMetaObject::invokeMethod(
        this,
        [this, index, kind, reason] {
            if (StopRequested || abandon_) return;
            EmitFailure(index, wording_(list_[index].FileName, kind, reason));
        },
        Qt::QueuedConnection);
}

void BatchQueue::ReportTableFailure(int index, const QString& reason) {
    TraceBatchEvent(kTraceFailed, index);
    QMetaObject::invokeMethod(
        this,
        [this, index, reason] {
            if (StopRequested || abandon_) return;
            EmitFailure(index, TableFailureText(list_[index].FileName, reason));
        },
        Qt::QueuedConnection);
}

void BatchQueue::EmitFailure(int index, const QString& text) {
    // Kept in the log too, where it can be read after the box is closed.
    WriteLog(text.toStdString(), 1);
    emit PictureFailed(index, text);
}

void BatchQueue::ShowFinishedPictures() {
    if (abandon_) return;
    DeliverLeftOvers();
    const int count = list_.Count();
    for (int i = 0; i < count; ++i) {
        TSharpPic& picture = list_[i];
        if (picture.State != kStateFinish) continue;
        emit PictureFinished(i);
        picture.State.Set(kStateShown);
        TraceBatchEvent(kTraceShown, i);
    }
    EmitProgress();
}

void BatchQueue::ReapThread() {
    // The finished run's every access comes before whatever this thread does
    // with the pictures and the queue from here on.
    HappensAfter(&thread_);
    thread_.reset();
}

void BatchQueue::OnThreadFinished() {
    if (!thread_) return;  // already reaped by WaitForWorker
    thread_->wait();
    ReapThread();
    if (abandon_) return;
    if (!StopRequested) ShowFinishedPictures();  // what the worker could not have shown
    emit RunEnded();
    EmitProgress();
    // A name added after the run read the list size for the last time found
    // the run still in progress, so its StartWorker was ignored: start again.
    if (!StopRequested && !abandon_ && list_.Count() > seenCount_.load()) StartWorker();
}

void BatchQueue::WaitForWorker() {
    // The worker may be blocked in ShowFinishedPictures, which only this
    // thread can run: serve this object's posted calls between short waits.
    while (thread_ && !thread_->wait(QDeadlineTimer(20))) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    ReapThread();
}

void BatchQueue::Shutdown() {
    abandon_ = true;
    WaitForWorker();
    list_.Clear();
}

int BatchQueue::BatchDone() const { return processed_.load() - batchBase_; }

int BatchQueue::BatchTotal() const { return list_.Count() - batchBase_; }

void BatchQueue::EmitProgress() { emit ProgressChanged(BatchDone(), BatchTotal()); }

}  // namespace orlenta
