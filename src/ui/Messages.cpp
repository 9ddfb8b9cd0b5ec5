#include "ui/Messages.h"

#include <QApplication>
#include <QCoreApplication>

#include "ui/FailureReasons.h"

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

namespace text {

QString WindowCaption() { return QCoreApplication::translate("Messages", "Уровень детализации. 0.25 Альфа"); }

QString ListFull() { return QCoreApplication::translate("Messages", "Максимальное число картинок достигнуто"); }

QString Progress(int done, int total) {
    return QCoreApplication::translate("Messages", "Проанализировано %1 из %2").arg(done).arg(total);
}

QString PictureBusy(const QString& fileName) {
    return QCoreApplication::translate("Messages", "Картинка сейчас анализируется, повторите через минуту:\n%1")
        .arg(fileName);
}

QString AnalysisFailed(const QString& fileName, const QString& kind, const QString& reason) {
    // The analysis names the picture in most of its messages already.
    const QString prefix = fileName + QStringLiteral(": ");
    const QString plain = reason.startsWith(prefix) ? reason.mid(prefix.size()) : reason;
    return QCoreApplication::translate("Messages", "Не удалось проанализировать картинку\n%1\n\n%2: %3")
        .arg(fileName, WindowErrorKind(kind), WindowReason(plain));
}

QString FailedSlot() { return QCoreApplication::translate("Messages", "ошибка"); }

}  // namespace text

}  // namespace orlenta::ui
