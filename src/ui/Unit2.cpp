#include "ui/Unit2.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>

#include "batch/AnalysePicture.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/load/PictureLoader.h"
#include "sidecar/SidecarMoves.h"
#include "ui/BatchProgress.h"
#include "ui/InputChannels.h"
#include "ui/Loupe.h"
#include "ui/MapBlinker.h"
#include "ui/Messages.h"
#include "ui/OpenPictures.h"
#include "ui/PathLabel.h"
#include "ui/PictureBytes.h"
#include "ui/PictureView.h"
#include "ui/RatingCommands.h"
#include "ui/RatingTexts.h"
#include "ui/SlotPicture.h"
#include "ui/ThumbStrip.h"
#include "ui/ToolRow.h"
#include "ui/UpdateChecker.h"
#include "util/Errors.h"

namespace orlenta::ui {

namespace {

constexpr int kSlot = ThumbStripView::kSlotSize;
const QColor kMainBackground(255, 251, 240);
const QColor kMapBackground(192, 220, 192);

// The frame the window manager adds is not known before the window is shown;
// a title bar's height above and a border's below are kept free for it.
constexpr int kBorderAllowance = 8;

// How long a message of the loupe stays in the status bar.
constexpr int kLoupeMessageMs = 10000;

}  // namespace

QRect StartGeometry(const QRect& available, int titleBarHeight) {
    const int top = titleBarHeight + kBorderAllowance;
    const QSize room(available.width() - 2 * kBorderAllowance, available.height() - top - kBorderAllowance);
    const QSize size = QSize(TTntForm2::kWidth, TTntForm2::kHeight).boundedTo(room.expandedTo(QSize(1, 1)));
    QRect placed(available.left() + (available.width() - size.width()) / 2,
                 available.top() + (available.height() - size.height()) / 2, size.width(), size.height());
    // Centred as long as the frame still lies on the screen.
    if (placed.top() < available.top() + top) placed.moveTop(available.top() + top);
    if (placed.left() < available.left() + kBorderAllowance) placed.moveLeft(available.left() + kBorderAllowance);
    return placed;
}

namespace {

bool IsFinished(const TSharpPic& picture) { return picture.State == kStateFinish || picture.State == kStateShown; }

// Names from a drop or the file dialog, as the window's own text.
QList<TTntForm2::OfferedName> OfferedNames(const QStringList& names) {
    QList<TTntForm2::OfferedName> offered;
    for (const QString& name : names) offered << TTntForm2::OfferedName{name, {}};
    return offered;
}

// Delete and Rename: the selected picture's file to the waste basket or
// renamed, then its sidecar after it; a trashed picture's slot shows the
// waste basket.
void TriageSelected(TTntForm2& form, SidecarMove move) {
    std::unique_lock<std::mutex> hold;
    TSharpPic* picture = HoldPicture(&form, form.PictureList(), form.SelectedPicture, hold);
    if (!picture) return;
    const sidecar::Companion sidecar = sidecar::CompanionSidecar(PictureBytes(*picture));
    const bool trash = move == SidecarMove::Trash;
    if (!(trash ? TrashPictureFile(&form, *picture) : RenamePictureFile(&form, *picture))) return;
    hold.unlock();
    if (trash) form.RefreshThumbnail(form.SelectedPicture);
    TakeSidecarAlong(&form, sidecar, move);
}

}  // namespace

TTntForm2::TTntForm2(QByteArrayList startArguments, BatchQueue::Job job, QWidget* parent)
    : TTntForm2(std::move(startArguments), BatchQueue::InOneStage(std::move(job)), parent) {}

TTntForm2::TTntForm2(QByteArrayList startArguments, BatchQueue::StagedJob job, QWidget* parent)
    : QMainWindow(parent), startArguments_(std::move(startArguments)),
      batch_(new BatchQueue(job ? std::move(job) : BatchQueue::StagedJob(AnalysePicture), kSlot, kSlot, this)),
      failures_(this) {
    BuildLayout();
    ConnectParts();
    SetUpInputChannels();
    TntFormCreate();
    ShowHowToAdd();
    TimerStart->start();
}

TTntForm2::~TTntForm2() {
    // The worker may be waiting for this window; it must end before the
    // window's parts go.
    batch_->Shutdown();
}

void TTntForm2::BuildLayout() {
    setWindowTitle(text::WindowCaption());

    ThumbListViewer = new ThumbStripView;
    JvCoolBars = new ToolRow;
    TntSpeedButton = JvCoolBars->BlinkButton();
    TntSpeedButtonFile = JvCoolBars->CheckButton();
    OpenButton = JvCoolBars->OpenButton();

    ImgViewMain = new PictureView(kMainBackground, PictureView::Scaling::Linear);
    ImgViewMain->setObjectName(QStringLiteral("ImgViewMain"));
    ImgViewSharp = new PictureView(kMapBackground, PictureView::Scaling::Nearest);
    ImgViewSharp->setObjectName(QStringLiteral("ImgViewSharp"));
    auto* viewPanel = new QWidget;
    viewPanel->setObjectName(QStringLiteral("TntPanel1"));
    auto* views = new QGridLayout(viewPanel);
    views->setContentsMargins(0, 0, 0, 0);
    views->addWidget(ImgViewMain, 0, 0);
    views->addWidget(ImgViewSharp, 0, 0);  // later in the cell: drawn on top
    ImgViewSharp->hide();

    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(JvCoolBars);
    lowerLayout->addWidget(viewPanel, 1);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("JvOutlookSplitterTop"));
    splitter->addWidget(ThumbListViewer);
    splitter->addWidget(lower);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ThumbStripView::kHeight, kHeight - ThumbStripView::kHeight});
    setCentralWidget(splitter);

    ScoresPanel = new QLabel;
    ScoresPanel->setObjectName(QStringLiteral("ScoresPanel"));
    statusBar()->addWidget(ScoresPanel);
    StatusPanel = new PathLabel;
    StatusPanel->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->addWidget(StatusPanel, 1);
    RatingPanel = new QLabel;
    RatingPanel->setObjectName(QStringLiteral("RatingPanel"));
    statusBar()->addPermanentWidget(RatingPanel);
    Progress = new BatchProgress;
    statusBar()->addPermanentWidget(Progress);

    TimerStart = new QTimer(this);
    TimerStart->setObjectName(QStringLiteral("TimerStart"));
    TimerStart->setInterval(kStartDelayMs);
    Blinker = new MapBlinker(ImgViewSharp, this);
    PictureLoupe = new Loupe(ImgViewMain, ImgViewSharp, this);

    QAction* exit = JvCoolBars->ExitAction();
    exit->setShortcut(QKeySequence::Quit);
    addAction(exit);  // the shortcut works anywhere in the window
    addAction(JvCoolBars->OpenAction());

    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, kWidth, kHeight);
    setGeometry(StartGeometry(screen, style()->pixelMetric(QStyle::PM_TitleBarHeight)));
}

void TTntForm2::ConnectParts() {
    ThumbListViewer->Model()->SetCaptionSource([this](int slot) { return ThumbListViewerGetCaption(slot); });
    ThumbListViewer->Order()->SetScoreSource([this](int slot) { return ScoresOf(slot); });
    ThumbListViewer->Model()->SetToolTipSource([this](int slot) {
        const QString scores = ScoresText(slot);
        const QString& path = PictureList()[slot].FileName;
        return scores.isEmpty() ? path : scores + u'\n' + path;
    });
    connect(ThumbListViewer, &ThumbStripView::BlinkKey, this, &TTntForm2::TntSpeedButtonClick);
    connect(ThumbListViewer, &ThumbStripView::SelectionChanged, this, &TTntForm2::ThumbListViewerItemChanged);
    connect(ThumbListViewer->DeleteAction(), &QAction::triggered, this, &TTntForm2::Delete1Click);
    connect(ThumbListViewer->RenameAction(), &QAction::triggered, this, &TTntForm2::Rename1Click);
    Ratings = std::make_unique<RatingCommands>(this, ThumbListViewer, PictureList(), RatingPanel, failures_);
    SetUpLoupe();
    ThumbListViewer->AppendOrderChoices();

    connect(TntSpeedButton, &QToolButton::clicked, this, &TTntForm2::TntSpeedButtonClick);
    connect(Blinker, &MapBlinker::ActiveChanged, TntSpeedButton, &QToolButton::setChecked);
    connect(TntSpeedButtonFile, &QToolButton::clicked, this, &TTntForm2::TntSpeedButtonFileClick);
    connect(JvCoolBars->ExitAction(), &QAction::triggered, this, &TTntForm2::N1Click);
    connect(JvCoolBars->OpenAction(), &QAction::triggered, this, &TTntForm2::OpenClick);
    connect(TimerStart, &QTimer::timeout, this, &TTntForm2::TimerStartTimer);

    connect(batch_, &BatchQueue::PictureFinished, this, &TTntForm2::RefreshThumbnail);
    batch_->SetFailureWording(text::AnalysisFailed);
    connect(batch_, &BatchQueue::PictureFailed, this, &TTntForm2::ShowPictureFailed);
    connect(batch_, &BatchQueue::ProgressChanged, Progress, &BatchProgress::Update);
    connect(batch_, &BatchQueue::RunEnded, this, &TTntForm2::JvThreadLoadsFinish);

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { priority_.SetActive(state == Qt::ApplicationActive); });
}

void TTntForm2::TntFormCreate() {
    priority_.RaiseMainThread();
    WriteJpegCpuSetting();
}

void TTntForm2::TimerStartTimer() {
    TimerStart->stop();
    if (startArguments_.isEmpty()) return;
    QList<OfferedName> names;
    for (const QByteArray& bytes : startArguments_) names << FromBytes(bytes);
    AddPictures(names);
    StartWorker();
}

TTntForm2::OfferedName TTntForm2::FromBytes(const QByteArray& bytes) {
    // A name in a foreign encoding cannot pass through text unchanged; its
    // bytes then go along, so the file is still found.
    const QString name = QFile::decodeName(bytes);
    return {name, QFile::encodeName(name) == bytes ? QByteArray() : bytes};
}

void TTntForm2::AddPictures(const QList<OfferedName>& names) {
    QStringList notTaken;
    for (const OfferedName& offered : names) {
        switch (batch_->AddPicture(offered.name, offered.systemName)) {
            case AddResult::ListFull: notTaken << offered.name; break;
            case AddResult::NotJpeg: break;
            case AddResult::Accepted:
                Ratings->ReadSidecar(PictureList().Count() - 1);
                JvThreadLoadsFinish();
                break;
        }
        // Once the window is asked to close nothing more is taken.
        if (StopRequested) break;
    }
    ShowHowToAdd();
    if (!notTaken.isEmpty()) ShowNotice(this, MessageKind::Error, text::ListFull(notTaken));
}

void TTntForm2::AddPicture(const QString& name, const QByteArray& systemName) {
    AddPictures({OfferedName{name, systemName}});
}

void TTntForm2::ShowHowToAdd() {
    ImgViewMain->SetPlaceholder(PictureList().Count() == 0 ? text::HowToAddPictures() : QString());
}

void TTntForm2::StartWorker() { batch_->StartWorker(); }

void TTntForm2::JvThreadLoadsFinish() {
    if (StopRequested) return;
    for (int i = ThumbListViewer->Model()->SlotCount(); i < PictureList().Count(); ++i) RefreshThumbnail(i);
    batch_->ShowFinishedPictures();
}

void TTntForm2::RefreshThumbnail(int index) {
    if (StopRequested) return;
    TSharpPic& picture = PictureList()[index];
    QImage slot;
    if (IsFinished(picture)) {
        // Its thumbnail is complete, and what the worker may still do under
        // the lock (the training rows, Compact) leaves it alone: no lock. With
        // the lock, a name handed in during that export would leave this slot
        // black for good, the picture already counted as shown.
        slot = ComposeSlotPicture(*picture.ThumbBitmap, kSlot, kSlot);
    } else {
        // The worker holds the lock for a whole analysis; never wait for it.
        // A picture in analysis still has its empty thumbnail: black.
        std::unique_lock hold(picture.Lock, std::try_to_lock);
        slot =
            hold.owns_lock() ? ComposeSlotPicture(*picture.ThumbBitmap, kSlot, kSlot) : BlackSlotPicture(kSlot, kSlot);
    }
    ThumbListViewer->Model()->SetSlot(index, slot);
}

void TTntForm2::ShowPictureFailed(int index, const QString& message) {
    if (StopRequested) return;
    TSharpPic& picture = PictureList()[index];
    if (picture.State == kStateWorking) {
        std::unique_lock hold(picture.Lock, std::try_to_lock);
        if (hold.owns_lock()) DrawFailedMark(*picture.ThumbBitmap, picture.ThumbWidth, picture.ThumbHeight);
    }
    if (index < ThumbListViewer->Model()->SlotCount()) RefreshThumbnail(index);
    failures_.Report(message);
}

QString TTntForm2::ThumbListViewerGetCaption(int index) const {
    const QString& text = batch_->Pictures()[index].FileName;
    const QFontMetrics metrics(ThumbListViewer->font());
    // The rating's mark leads the caption row; the path gets what is left.
    const QString mark = RatingMark(Ratings->Of(index));
    if (mark.isEmpty()) return EllipsizePath(text, ThumbStripView::kCaptionWidth, metrics);
    const QString lead = mark + u' ';
    return lead + EllipsizePath(text, ThumbStripView::kCaptionWidth - metrics.horizontalAdvance(lead), metrics);
}

// The photo on screen is always the one that the status bar names and the
// commands act on: a selection with nothing to show (none, a picture still
// waiting, one that failed) empties the views.
void TTntForm2::ThumbListViewerItemChanged() {
    SelectedPicture = ThumbListViewer->SelectedSlot();
    PictureLoupe->PictureChanged();
    Ratings->Show();
    const bool listed = SelectedPicture >= 0 && SelectedPicture < PictureList().Count();
    const TSharpPic* picture = listed ? &PictureList()[SelectedPicture] : nullptr;
    const bool finished = picture && IsFinished(*picture);
    LoadIntoView(*ImgViewMain, finished ? picture->WorkFile : std::string());
    LoadIntoView(*ImgViewSharp, finished ? picture->MapFile : std::string());
    const QString scores = picture ? ScoresText(SelectedPicture) : QString();
    ScoresPanel->setText(scores.isEmpty() ? QString() : scores + QStringLiteral(" ·"));
    ScoresPanel->setVisible(!ScoresPanel->text().isEmpty());
    StatusPanel->SetPath(picture ? picture->FileName : QString());
}

void TTntForm2::SetUpLoupe() {
    PictureLoupe->SetPictureSource([this] { return SelectedForLoupe(); });
    PictureLoupe->AddKeysTo(this);
    ThumbListViewer->ContextMenu()->addSeparator();
    ThumbListViewer->ContextMenu()->addAction(PictureLoupe->ToggleAction());
    ThumbListViewer->ContextMenu()->addAction(PictureLoupe->SpotAction());
    connect(PictureLoupe, &Loupe::Failed, this,
            [this](const QString& text) { statusBar()->showMessage(text, kLoupeMessageMs); });
    connect(ThumbListViewer, &ThumbStripView::SlotDoubleClicked, this, [this](int slot) {
        if (slot == SelectedPicture) PictureLoupe->OpenOnSpot();
    });
}

LoupePicture TTntForm2::SelectedForLoupe() const {
    const bool listed = SelectedPicture >= 0 && SelectedPicture < batch_->Pictures().Count();
    if (!listed || !IsFinished(batch_->Pictures()[SelectedPicture]) || ImgViewMain->Picture().isNull()) return {};
    const TSharpPic& picture = batch_->Pictures()[SelectedPicture];
    LoupePicture loupe;
    loupe.index = SelectedPicture;
    loupe.path = PictureBytes(picture);
    loupe.orientation = picture.Orientation;
    loupe.identity = picture.SourceIdentity;
    loupe.upright = SwapsSides(picture.Orientation) ? QSize(picture.SourceHeight, picture.SourceWidth)
                                                    : QSize(picture.SourceWidth, picture.SourceHeight);
    if (picture.Sharpest.found) loupe.sharpest = picture.SharpestRect;
    loupe.map = picture.FullMap;
    return loupe;
}

void TTntForm2::LoadIntoView(PictureView& view, const std::string& fileName) {
    // The temporary files are our own JPEGs; one that is gone (or damaged)
    // leaves its view empty. No other reader gets a second try at them: the
    // main thread stays out of Qt's image readers, whose lock a failed
    // allocation there may have left taken.
    Bitmap32 picture;
    if (!fileName.empty() && QFile::exists(QFile::decodeName(fileName.c_str()))) {
        try {
            if (!ReadJpegBitmap32(picture, fileName)) picture.SetSize(0, 0);
        } catch (const std::exception&) {
            picture.SetSize(0, 0);
        }
    }
    view.SetPicture(picture.Empty() ? QImage() : picture.ToImage());
}

SlotScores TTntForm2::ScoresOf(int index) const {
    const TSharpPic& picture = batch_->Pictures()[index];
    if (!IsFinished(picture)) return {};
    return {true, picture.Sharpest.found ? picture.Sharpest.score : picture.MeanScore, picture.MeanScore};
}

QString TTntForm2::ScoresText(int index) const {
    const TSharpPic& picture = batch_->Pictures()[index];
    if (!IsFinished(picture)) return {};
    return text::ScoresLine(picture.MeanScore, picture.Sharpest.score, picture.SharpShare);
}

void TTntForm2::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: ThumbListViewer->StepSelection(-1); break;
        case Qt::Key_Right:
        case Qt::Key_Down: ThumbListViewer->StepSelection(1); break;
        case Qt::Key_Space: TntSpeedButtonClick(); break;
        default: QMainWindow::keyPressEvent(event); return;
    }
    event->accept();
}

void TTntForm2::TntSpeedButtonClick() { Blinker->Toggle(); }

void TTntForm2::SetUpInputChannels() {
    setAcceptDrops(true);
    auAutoUpgrader = new UpdateChecker(DefaultUpdateSettings(), this);
    auAutoUpgrader->SetMessageParent(this);
    connect(auAutoUpgrader, &UpdateChecker::HostUnreachable, this, &TTntForm2::auAutoUpgraderHostUnreachable);
}

void TTntForm2::Delete1Click() { TriageSelected(*this, SidecarMove::Trash); }

void TTntForm2::Rename1Click() { TriageSelected(*this, SidecarMove::Rename); }

void TTntForm2::TntSpeedButtonFileClick() { auAutoUpgrader->StartCheck(); }

void TTntForm2::auAutoUpgraderHostUnreachable(const QUrl&, const QString&) { auAutoUpgrader->AbortCheck(); }

void TTntForm2::JvDragDropDrop(const QStringList& names) {
    // One line: a title bar shows line breaks as empty boxes.
    setWindowTitle(names.join(QStringLiteral(" | ")));
    AddPictures(OfferedNames(names));
    if (StopRequested) return;
    StartWorker();
}

void TTntForm2::OpenClick() {
    const QStringList names = ChoosePictures(this);
    if (names.isEmpty() || StopRequested) return;
    AddPictures(OfferedNames(names));
    if (StopRequested) return;
    StartWorker();
}

void TTntForm2::JvAppInstancesCmdLineReceived(const QByteArrayList& lines) {
    QList<OfferedName> offered;
    for (const QByteArray& line : lines) offered << FromBytes(line);
    AddPictures(offered);
    StartWorker();
}

void TTntForm2::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TTntForm2::dropEvent(QDropEvent* event) {
    const QStringList names = DroppedFileNames(*event->mimeData());
    if (names.isEmpty()) return;
    event->acceptProposedAction();
    JvDragDropDrop(names);
}

void TTntForm2::TimerBlinkTimer() { Blinker->Tick(); }

void TTntForm2::N1Click() { close(); }

void TTntForm2::closeEvent(QCloseEvent* event) {
    StopRequested = true;
    Blinker->Stop();
    event->accept();
}

}  // namespace orlenta::ui
