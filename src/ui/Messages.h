#pragma once
// Every modal message of the window goes through ShowMessage, so that tests
// can answer it without a person (SetMessageHandler) and every box carries
// the application's title.
#include <QMessageBox>
#include <QString>
#include <functional>

namespace orlenta::ui {

enum class MessageKind { Error, Warning, Information, Question };

using MessageHandler = std::function<QMessageBox::StandardButton(
    MessageKind kind, const QString& text, QMessageBox::StandardButtons buttons)>;

QMessageBox::StandardButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Replaces the modal box (an empty handler restores it).
void SetMessageHandler(MessageHandler handler);

// The window's own texts. The window speaks Russian throughout; the scoring
// tool keeps its English.
namespace text {

QString WindowCaption();
QString ListFull();
QString Progress(int done, int total);
// A triage command on a picture that the worker holds.
QString PictureBusy(const QString& fileName);
// A failed analysis: the picture, the kind of error and the reason, the
// latter two as the analysis said them (the window rewords them).
QString AnalysisFailed(const QString& fileName, const QString& kind, const QString& reason);
// The word on the slot of a failed picture.
QString FailedSlot();

}  // namespace text

}  // namespace orlenta::ui
