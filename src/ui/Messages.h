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

}  // namespace orlenta::ui
