#pragma once
// The batch: the list of pictures and the background worker that takes the
// waiting ones through their analysis in the list's order. A picture waits
// exactly when its State is "Wait".
//
// The worker has two lanes: while one picture is drawn, stored and shown,
// the next one may already be read and scored beside it. Each picture stays
// on one lane from start to end; the reading and scoring runs on one lane at
// a time (it is what takes the memory), and the pictures end (their
// training rows, their failure reports, their showing) in the order they
// were taken. Where no second thread can be had, one lane does it all.
//
// The queue lives on the main thread; every public function and every signal
// belongs to that thread. The worker touches the main thread only through
// ShowFinishedPictures, which it has run there while it waits, and through
// failure reports, which it posts without waiting.
#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <exception>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "batch/PictureList.h"
#include "util/AnalysisOptions.h"

class QThread;

namespace orlenta {

// The work box of every new picture.
inline constexpr int32_t DefaultWorkWidth = 1200;
inline constexpr int32_t DefaultWorkHeight = 900;

// The name's file-system bytes, ASCII letters upper-cased, contain ".JPG"
// somewhere (a substring, not an extension test).
bool HasJpegMark(const QByteArray& systemName);
bool HasJpegMark(const QString& name);

// The text of a failure report: the picture's name, the kind of error and
// what went wrong.
QString FailureText(const QString& fileName, const QString& kind, const QString& reason);
// The report of a picture that was analysed and shown, but whose training
// rows could not be written: Reason says which table and why.
QString TableFailureText(const QString& fileName, const QString& reason);

enum class AddResult { Accepted, NotJpeg, ListFull };

class BatchQueue : public QObject {
    Q_OBJECT
public:
    // What the worker does with each waiting picture (normally
    // AnalysePicture). It may throw; the failure is reported and the worker
    // goes on with the next picture. A staged job calls FirstStageDone, on
    // its own thread, once the picture is read and scored: from then on the
    // next picture may be read beside the rest of this one; the call waits
    // until the pictures taken before have ended. A plain job, or a staged
    // one that returns without the call, lets the next picture be read only
    // once it has returned.
    using Job = std::function<void(TSharpPic&)>;
    using StageDone = std::function<void()>;
    using StagedJob = std::function<void(TSharpPic&, const StageDone& firstStageDone)>;
    static StagedJob InOneStage(Job job);

    // ThumbBox: the size of the strip's slots, given to every new picture.
    BatchQueue(Job job, int thumbWidth, int thumbHeight, QObject* parent = nullptr);
    BatchQueue(StagedJob job, int thumbWidth, int thumbHeight, QObject* parent = nullptr);
    ~BatchQueue() override;  // Shutdown()

    TPictureList& Pictures() { return list_; }
    const TPictureList& Pictures() const { return list_; }

    // Appends a picture in "Wait" when the list has room and the name
    // qualifies. It does not start the worker. SystemName: the file
    // system's bytes of the name when Name cannot hold them exactly (a
    // command-line name that is not valid in the system's encoding).
    AddResult AddPicture(const QString& name, const QByteArray& systemName = {});
    // How the pictures added from now on are analysed.
    void SetAnalysisOptions(const AnalysisOptions& options) { options_ = options; }
    // Starts a run unless one is in progress.
    void StartWorker();
    // How a failure report reads (FailureText unless replaced).
    using FailureWording = std::function<QString(const QString& fileName, const QString& kind, const QString& reason)>;
    void SetFailureWording(FailureWording wording) { wording_ = std::move(wording); }
    // At most Lanes pictures in work at once, 1 or 2 (2 unless set); from
    // the next run on.
    void SetLanes(int lanes) { lanes_ = lanes; }
    bool Running() const { return thread_ != nullptr; }
    // The thread of the run in progress (null when none): the run counts as
    // in progress until the main thread has seen its thread end.
    QThread* WorkerThread() const { return thread_.get(); }

    // Emits PictureFinished for every picture in "Finish", then marks it
    // "Уже показано".
    void ShowFinishedPictures();

    // Analysed pictures of the current batch: the pictures added since the
    // queue was last idle, and how many of them the worker is through with.
    int BatchDone() const;
    int BatchTotal() const;

    // Program end: no further picture is taken up, the worker is waited for
    // and every picture is destroyed, in ascending order. Idempotent.
    void Shutdown();

signals:
    // Inside ShowFinishedPictures, before the state becomes "Уже показано".
    void PictureFinished(int index);
    // The analysis of picture Index failed; Message names the picture and
    // the error. Sent once per failure, after the worker has left the picture.
    void PictureFailed(int index, const QString& message);
    void ProgressChanged(int done, int total);
    // A run has ended and its thread is gone.
    void RunEnded();

private:
    struct Lanes;
    struct Failure {
        bool tableOnly = false;  // analysed, only its training rows not written
        QString kind;
        QString reason;
    };
    // The failure of a picture that met a lack of memory; it takes none.
    static Failure MemoryFailure();
    static Failure FailureOf(const std::exception_ptr& caught) noexcept;
    // Nothing in a lane's round may throw: a lane that died would leave its
    // picture without a result and the pictures behind it waiting for their
    // turn for ever.
    void JvThreadLoadsExecute() noexcept;  // the worker's run: one pass over the list
    void RunLane(Lanes& lanes) noexcept;
    int TakeWaitingPicture(Lanes& lanes) noexcept;
    void StartSecondLane(Lanes& lanes) noexcept;
    std::optional<Failure> RunJob(TSharpPic& picture, const StageDone& firstStageDone) noexcept;
    void Report(int index, const Failure& failure) noexcept;
    void ShowFromWorker() noexcept;
    void ReportFailure(int index, const QString& kind, const QString& reason);
    void ReportTableFailure(int index, const QString& reason);
    // On the main thread: the failures the worker could not post, and the
    // pictures it could not have shown.
    void DeliverLeftOvers();
    // On the main thread: tells the window and the log.
    void EmitFailure(int index, const QString& text);
    void FailWaitingPictures();  // no thread for a run could be started
    void OnThreadFinished();
    void WaitForWorker();
    void ReapThread();  // after the worker's thread has ended
    void EmitProgress();

    StagedJob job_;
    int lanes_ = 2;
    FailureWording wording_ = FailureText;
    int thumbWidth_;
    int thumbHeight_;
    AnalysisOptions options_;
    TPictureList list_;
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> abandon_{false};
    // Written by the worker: pictures it is through with in all runs, and
    // the list size its last run saw last.
    std::atomic<int> processed_{0};
    std::atomic<int> seenCount_{0};
    int batchBase_ = 0;  // main thread
    // A failure whose report could not be posted (posting takes memory)
    // waits here, one place per picture, until the main thread delivers it.
    struct Unposted {
        std::atomic<bool> waiting{false};
        Failure failure;
    };
    std::array<Unposted, TPictureList::kCapacity> unposted_;
};

}  // namespace orlenta
