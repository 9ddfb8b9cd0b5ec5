#include "ui/Messages.h"

#include <QApplication>

namespace orlenta::ui {

namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Question: return QMessageBox::Question;
        default: return QMessageBox::Information;
    }
}

}  // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons) {
    if (Handler()) return Handler()(kind, text, buttons);
    QMessageBox box(IconOf(kind), QApplication::applicationName(), text, buttons, parent);
    // File names and server texts appear in these boxes: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

}  // namespace orlenta::ui
