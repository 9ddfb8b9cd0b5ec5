#include "ui/Messages.h"

#include "util/NumberText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <iterator>

#include "ui/FailureReasons.h"

namespace orlenta::ui {

namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

QStyle::StandardPixmap IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error: return QStyle::SP_MessageBoxCritical;
        case MessageKind::Warning: return QStyle::SP_MessageBoxWarning;
        case MessageKind::Question: return QStyle::SP_MessageBoxQuestion;
        default: return QStyle::SP_MessageBoxInformation;
    }
}

constexpr MessageKind kKinds[] = {MessageKind::Error, MessageKind::Warning, MessageKind::Information,
                                  MessageKind::Question};

// The boxes' icons, read once. A box's own icon would be read from its file
// each time through Qt's image readers, and a failed allocation inside
// those readers (when the analysis has run out of memory) can leave their
// lock taken for good: the box that reports it would then hang the window.
QPixmap& IconPixmap(MessageKind kind) {
    static QPixmap icons[std::size(kKinds)];
    return icons[static_cast<size_t>(kind)];
}

// A box with the kind's icon, drawn from the pixmaps read at the start.
void SetIcon(QMessageBox& box, MessageKind kind) {
    PrepareMessageIcons();
    box.setIconPixmap(IconPixmap(kind));
}

// An empty notice box with the kind's icon and the program's name, its text
// taken as it is.
QMessageBox* NewNoticeBox(QWidget* parent, MessageKind kind) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), QString(), QMessageBox::Ok, parent);
    SetIcon(*box, kind);
    box->setTextFormat(Qt::PlainText);
    return box;
}

}  // namespace

void PrepareMessageIcons() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    QStyle* style = QApplication::style();
    const int side = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    for (MessageKind kind : kKinds) IconPixmap(kind) = style->standardIcon(IconOf(kind)).pixmap(side, side);
}

QMessageBox* ShowNotice(QWidget* parent, MessageKind kind, const QString& text) {
    if (Handler()) {
        Handler()(kind, text, QMessageBox::Ok);
        return nullptr;
    }
    QMessageBox* box = NewNoticeBox(parent, kind);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    box->open();
    return box;
}

QMessageBox* MakeNoticeBox(QWidget* parent, MessageKind kind) {
    QMessageBox* box = NewNoticeBox(parent, kind);
    box->winId();  // its window, made now
    return box;
}

bool OpenNotice(QMessageBox& box, MessageKind kind, const QString& text) {
    if (Handler()) {
        Handler()(kind, text, QMessageBox::Ok);
        return false;
    }
    box.setText(text);
    box.open();
    return true;
}

QMessageBox::StandardButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons) {
    if (Handler()) return Handler()(kind, text, buttons);
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, buttons, parent);
    SetIcon(box, kind);
    // File names and server texts appear in these boxes: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

namespace text {

QString WindowCaption() { return QCoreApplication::translate("Messages", "Уровень детализации. 0.25 Альфа"); }

QString ListFull(const QStringList& notTaken) {
    // A whole folder dropped on a full list would make a box taller than the
    // screen: the first names and how many more.
    constexpr int kNamesShown = 10;
    QString text = QCoreApplication::translate("Messages", "Максимальное число картинок достигнуто");
    if (notTaken.isEmpty()) return text;
    text += QStringLiteral("\n\n") + QCoreApplication::translate("Messages", "Не добавлены:");
    for (int i = 0; i < std::min<int>(kNamesShown, notTaken.size()); ++i) text += QStringLiteral("\n") + notTaken[i];
    if (notTaken.size() > kNamesShown)
        text += QStringLiteral("\n") +
                QCoreApplication::translate("Messages", "… и ещё %1").arg(notTaken.size() - kNamesShown);
    return text;
}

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

QString AnalysisFailures(const QStringList& messages) {
    if (messages.size() == 1) return messages.front();
    QString text =
        QCoreApplication::translate("Messages", "Не удалось проанализировать картинок: %1").arg(messages.size());
    for (int i = 0; i < std::min<int>(kFailuresShown, messages.size()); ++i)
        text += QStringLiteral("\n\n") + messages[i];
    if (messages.size() > kFailuresShown)
        text += QStringLiteral("\n\n") + QCoreApplication::translate("Messages", "… и ещё %1 (все — в подробностях)")
                                             .arg(messages.size() - kFailuresShown);
    return text;
}

QString HandOverFailed(const QStringList& names) {
    QString text =
        QCoreApplication::translate("Messages", "Программа уже открыта, но не отвечает: картинки ей не переданы.");
    if (!names.isEmpty()) text += QStringLiteral("\n\n") + names.join(QStringLiteral("\n"));
    return text + QStringLiteral("\n\n") +
           QCoreApplication::translate("Messages", "Закройте открытое окно программы и повторите.");
}

QString NoRoomForTheWindow() {
    return QCoreApplication::translate("Messages", "Не хватает памяти, чтобы открыть окно.");
}

QString FailedSlot() { return QCoreApplication::translate("Messages", "ошибка"); }

QString ScoresLine(double mean, double sharpest, double greenShare) {
    return QCoreApplication::translate("Messages", "%1 · самое резкое %2 · %3 % резко")
        .arg(QString::fromStdString(FormatFixed(mean, 2)), QString::fromStdString(FormatFixed(sharpest, 1)),
             QString::fromStdString(FormatFixed(greenShare * 100.0, 0)));
}

QString HowToAddPictures() {
    return QCoreApplication::translate("Messages",
                                       "Добавьте снимки: кнопка «Открыть» (Ctrl+O), перетаскивание в окно "
                                       "или имена файлов в командной строке");
}

QString LoupeCommand() { return QCoreApplication::translate("Messages", "Лупа 100 %"); }

QString SharpSpotCommand() { return QCoreApplication::translate("Messages", "Самое резкое место в 100 %"); }

QString LoupeFailed(const QString& fileName, const QString& reason) {
    return QCoreApplication::translate("Messages", "Не удалось показать %1 в 100 %: %2").arg(fileName, reason);
}

QString LoupeFileChanged() { return QCoreApplication::translate("Messages", "файл изменился после анализа"); }

}  // namespace text

}  // namespace orlenta::ui
