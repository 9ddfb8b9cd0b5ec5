#pragma once
// The batch: the list of pictures and the one background worker that takes
// the waiting ones through their analysis, one after the other. A picture
// waits exactly when its State is "Wait".
//
// The queue lives on the main thread; every public function and every signal
// belongs to that thread. The worker touches the main thread only through
// ShowFinishedPictures, which it has run there while it waits, and through
// failure reports, which it posts without waiting.
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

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
    // goes on with the next picture.
    using Job = std::function<void(TSharpPic&)>;

    // ThumbBox: the size of the strip's slots, given to every new picture.
    BatchQueue(Job job, int thumbWidth, int thumbHeight, QObject* parent = nullptr);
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
    void JvThreadLoadsExecute();  // the worker's run: one pass over the list
    void RunJob(TSharpPic& picture, int index);
    void ReportFailure(int index, const QString& kind, const QString& reason);
    void ReportTableFailure(int index, const QString& reason);
    // On the main thread: tells the window and the log.
    void EmitFailure(int index, const QString& text);
    void FailWaitingPictures();  // no thread for a run could be started
    void OnThreadFinished();
    void WaitForWorker();
    void ReapThread();  // after the worker's thread has ended
    void EmitProgress();

    Job job_;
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
};

}  // namespace orlenta
