#include "ui/RatingTexts.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace orlenta::ui {

namespace {

const QChar kStar(0x2605);   // ★
const QChar kCross(0x2715);  // ✕

QString SidecarPath(const sidecar::Outcome& outcome) {
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(outcome.sidecar)));
}

QString SystemReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return QStringLiteral("нет прав на запись в папку");
        case EROFS: return QStringLiteral("диск доступен только для чтения");
        case ENOSPC: return QStringLiteral("на диске нет места");
        default: return qt_error_string(error);
    }
}

}  // namespace

QString RatingMark(int rating) {
    if (rating == sidecar::kRejected) return QString(kCross);
    return rating > 0 ? QString(rating, kStar) : QString();
}

QString RatingStatusText(int rating) {
    if (rating == sidecar::kRejected) return QStringLiteral("%1 Отклонена").arg(kCross);
    if (rating > 0) return QStringLiteral("Оценка: %1").arg(RatingMark(rating));
    return QStringLiteral("Без оценки");
}

QString StarsCommandText(int stars) { return QString(stars, kStar); }

QString ClearRatingCommandText() { return QStringLiteral("Снять оценку"); }

QString RejectCommandText() { return QStringLiteral("Отклонить / вернуть"); }

QString SidecarReason(const sidecar::Outcome& outcome) {
    using sidecar::Problem;
    switch (outcome.problem) {
        case Problem::Link: return QStringLiteral("это символическая ссылка, файл оставлен как есть");
        case Problem::NotAFile: return QStringLiteral("это не обычный файл");
        case Problem::TooLarge: return QStringLiteral("файл слишком большой для XMP, оставлен как есть");
        case Problem::Unparsable: return QStringLiteral("файл не читается как XMP, оставлен без изменений");
        case Problem::Unreadable: return qt_error_string(outcome.error);
        case Problem::FolderNotWritable:
        case Problem::WriteFailed: return SystemReason(outcome.error);
        case Problem::LibraryFailed:
            return outcome.error == ENOMEM ? QStringLiteral("не хватает памяти")
                                           : QStringLiteral("библиотека XMP не смогла его обработать");
        case Problem::None: break;
    }
    return QString();
}

QString SidecarWriteFailureText(const sidecar::Outcome& outcome) {
    return QStringLiteral("Не удалось записать оценку в файл XMP\n%1\n\nПричина: %2.")
        .arg(SidecarPath(outcome), SidecarReason(outcome));
}

QString SidecarReadFailureText(const sidecar::Outcome& outcome) {
    return QStringLiteral("Не удалось прочитать оценку из файла XMP\n%1\n\nПричина: %2.")
        .arg(SidecarPath(outcome), SidecarReason(outcome));
}

QString SidecarLinkLeftText(const QString& sidecar) {
    return QStringLiteral("Файл XMP\n%1\nявляется символической ссылкой и оставлен на месте.")
        .arg(QDir::toNativeSeparators(sidecar));
}

}  // namespace orlenta::ui
