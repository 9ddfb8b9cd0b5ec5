#pragma once
// Every modal message of the window goes through ShowMessage, so that tests
// can answer it without a person (SetMessageHandler) and every box carries
// the application's title.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

namespace orlenta::ui {

enum class MessageKind { Error, Warning, Information, Question };

using MessageHandler = std::function<QMessageBox::StandardButton(MessageKind kind, const QString& text,
                                                                 QMessageBox::StandardButtons buttons)>;

QMessageBox::StandardButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Opens a box over Parent (modal to it) and returns at once, without an
// event loop of its own, so that it may be opened from any handler; the box
// deletes itself when it is closed. Null when a handler took the message.
QMessageBox* ShowNotice(QWidget* parent, MessageKind kind, const QString& text);

// A notice box made now, its window on the display already, to be opened
// by OpenNotice whenever a notice comes, as often as needed. Made while
// memory is plenty (the window's start), it needs little when it opens:
// the making of a box's window reads the program's icon and converts it for
// the display, and Qt's code there writes through buffers it never checked
// when an allocation fails. The caller owns the box (as does Parent).
QMessageBox* MakeNoticeBox(QWidget* parent, MessageKind kind);
// Opens Box with Text and returns at once, as ShowNotice does. False when
// a handler took the message.
bool OpenNotice(QMessageBox& box, MessageKind kind, const QString& text);

// Reads the boxes' icons while memory is plenty (the program's start): a box
// opened later touches no image reader.
void PrepareMessageIcons();

// Replaces the modal box (an empty handler restores it).
void SetMessageHandler(MessageHandler handler);

// The window's own texts. The window speaks Russian throughout; the scoring
// tool keeps its English.
namespace text {

QString WindowCaption();
// NotTaken: the names that found the list full, named in the box.
QString ListFull(const QStringList& notTaken);
QString Progress(int done, int total);
// A triage command on a picture that the worker holds.
QString PictureBusy(const QString& fileName);
// A failed analysis: the picture, the kind of error and the reason, the
// latter two as the analysis said them (the window rewords them).
QString AnalysisFailed(const QString& fileName, const QString& kind, const QString& reason);
// Several failures in one box: the first kFailuresShown in full, then how
// many more.
inline constexpr int kFailuresShown = 5;
QString AnalysisFailures(const QStringList& messages);
// A later start whose names the running window did not take.
QString HandOverFailed(const QStringList& names);
// The window cannot be drawn: not even one helper thread for its painting
// could be started.
QString NoRoomForTheWindow();
// The word on the slot of a failed picture.
QString FailedSlot();
// A picture's numbers: the mean (two decimals), the sharp spot's score (one
// decimal) and the share of green map cells (a whole percentage), with '.'.
QString ScoresLine(double mean, double sharpest, double greenShare);
// What an empty window says: the ways pictures come in.
QString HowToAddPictures();
// The loupe's commands (Z, S) and why it could not show a picture: Reason
// in the window's words.
QString LoupeCommand();
QString SharpSpotCommand();
QString LoupeFailed(const QString& fileName, const QString& reason);
QString LoupeFileChanged();

}  // namespace text

}  // namespace orlenta::ui
