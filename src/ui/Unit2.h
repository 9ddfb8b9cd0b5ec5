#pragma once
// The main window (TTntForm2): the thumbnail strip, the band of tools, the
// picture view with the map view over it and the status bar, put together
// from their own files; and the window's side of the batch: adding names,
// starting the worker, composing the slots and showing the selection.
#include <QByteArrayList>
#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "batch/BatchQueue.h"
#include "ui/FailureReports.h"
#include "ui/ProcessPriority.h"
#include "ui/SlotOrder.h"

class QLabel;
class QUrl;
class QTimer;
class QToolButton;

namespace orlenta::ui {

class BatchProgress;
class Loupe;
struct LoupePicture;
class PathLabel;
class MapBlinker;
class RatingCommands;
class PictureView;
class ThumbStripView;
class ToolRow;
class UpdateChecker;

// Where the window opens in Available (a screen's free area, in the
// window's own units): 783 x 540, or less where the screen is smaller,
// centred with room for the window manager's title bar and border.
QRect StartGeometry(const QRect& available, int titleBarHeight);

class TTntForm2 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 783;
    static constexpr int kHeight = 540;
    static constexpr int kStartDelayMs = 500;

    // StartArguments: the picture names of the command line as its bytes,
    // taken 500 ms after the window opens. Job: what the worker does with
    // each picture (the analysis when none is given).
    explicit TTntForm2(QByteArrayList startArguments, BatchQueue::StagedJob job = nullptr, QWidget* parent = nullptr);
    TTntForm2(QByteArrayList startArguments, BatchQueue::Job job, QWidget* parent = nullptr);
    ~TTntForm2() override;

    TPictureList& PictureList() { return batch_->Pictures(); }
    BatchQueue& Batch() { return *batch_; }

    // The batch (main thread).
    // A name as a channel offers it; SystemName: see BatchQueue::AddPicture.
    struct OfferedName {
        QString name;
        QByteArray systemName;
    };
    // A name given as the file system's bytes (the command line, a later start).
    static OfferedName FromBytes(const QByteArray& bytes);
    // Offers the names in order; those the full list did not take are named
    // in one box. It does not start the worker.
    void AddPictures(const QList<OfferedName>& names);
    void AddPicture(const QString& name, const QByteArray& systemName = {});
    void StartWorker();
    void RefreshThumbnail(int index);
    QString ThumbListViewerGetCaption(int index) const;

    // The window's parts, by their roles.
    ThumbStripView* ThumbListViewer = nullptr;
    ToolRow* JvCoolBars = nullptr;
    QToolButton* TntSpeedButton = nullptr;
    QToolButton* TntSpeedButtonFile = nullptr;
    QToolButton* OpenButton = nullptr;
    PictureView* ImgViewMain = nullptr;
    PictureView* ImgViewSharp = nullptr;
    PathLabel* StatusPanel = nullptr;  // panel 0 of the status bar
    QLabel* RatingPanel = nullptr;     // the selected picture's rating
    QLabel* ScoresPanel = nullptr;     // the selected picture's numbers, before its path
    // Rating commands on the selected picture: 1 to 5 stars, clear (0) and
    // reject (X, again to take the reject back).
    std::unique_ptr<RatingCommands> Ratings;
    BatchProgress* Progress = nullptr;
    QTimer* TimerStart = nullptr;
    MapBlinker* Blinker = nullptr;  // owns TimerBlink and its tag
    Loupe* PictureLoupe = nullptr;  // the selected picture at 100 %
    UpdateChecker* auAutoUpgrader = nullptr;
    // The picture last reported as selected, -1 while none is: Delete and
    // Rename act on it, and on nothing the user did not choose.
    int SelectedPicture = -1;

public slots:
    void TimerStartTimer();
    void JvThreadLoadsFinish();
    void ThumbListViewerItemChanged();
    void TntSpeedButtonClick();
    void TimerBlinkTimer();
    void N1Click();

    // Triage and the other input channels.
    void Delete1Click();
    void Rename1Click();
    void TntSpeedButtonFileClick();
    // Pictures chosen in a file dialog join the batch as dropped ones do.
    void OpenClick();
    void JvDragDropDrop(const QStringList& names);
    // Lines: the names as the file system's bytes.
    void JvAppInstancesCmdLineReceived(const QByteArrayList& lines);
    void auAutoUpgraderHostUnreachable(const QUrl& url, const QString& hostName);

public:
    // What the strip's sharpest-first order goes by for picture Index.
    SlotScores ScoresOf(int index) const;
    // Picture Index's numbers (ScoresLine); empty until it is analysed.
    QString ScoresText(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;  // TntFormCloseQuery
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;  // JvDragDrop
    // Arrows and Space wherever the focus is: the strip and the blinking.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    void ConnectParts();
    void SetUpInputChannels();
    void TntFormCreate();
    void ShowPictureFailed(int index, const QString& message);
    void LoadIntoView(PictureView& view, const std::string& fileName);
    void ShowHowToAdd();
    void SetUpLoupe();
    LoupePicture SelectedForLoupe() const;

    QByteArrayList startArguments_;
    BatchQueue* batch_;
    FailureReports failures_;
    ProcessPriority priority_;
};

}  // namespace orlenta::ui
