#include "ui/RatingTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>

#include "ui/FailureReasons.h"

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
        case EPERM: return QCoreApplication::translate("RatingTexts", "нет прав на запись в папку");
        case EROFS: return QCoreApplication::translate("RatingTexts", "диск доступен только для чтения");
        case ENOSPC: return QCoreApplication::translate("RatingTexts", "на диске нет места");
        default: return SystemErrorText(error);
    }
}

}  // namespace

QString RatingMark(int rating) {
    if (rating == sidecar::kRejected) return QString(kCross);
    return rating > 0 ? QString(rating, kStar) : QString();
}

QString RatingStatusText(int rating) {
    if (rating == sidecar::kRejected) return QCoreApplication::translate("RatingTexts", "%1 Отклонена").arg(kCross);
    if (rating > 0) return QCoreApplication::translate("RatingTexts", "Оценка: %1").arg(RatingMark(rating));
    return QCoreApplication::translate("RatingTexts", "Без оценки");
}

QString StarsCommandText(int stars) { return QString(stars, kStar); }

QString ClearRatingCommandText() { return QCoreApplication::translate("RatingTexts", "Снять оценку"); }

QString RejectCommandText() { return QCoreApplication::translate("RatingTexts", "Отклонить / вернуть"); }

QString SidecarReason(const sidecar::Outcome& outcome) {
    using sidecar::Problem;
    switch (outcome.problem) {
        case Problem::Link:
            return QCoreApplication::translate("RatingTexts", "это символическая ссылка, файл оставлен как есть");
        case Problem::NotAFile: return QCoreApplication::translate("RatingTexts", "это не обычный файл");
        case Problem::TooLarge:
            return QCoreApplication::translate("RatingTexts", "файл слишком большой для XMP, оставлен как есть");
        case Problem::Unparsable:
            return QCoreApplication::translate("RatingTexts", "файл не читается как XMP, оставлен без изменений");
        case Problem::Unreadable: return SystemErrorText(outcome.error);
        case Problem::FolderNotWritable:
        case Problem::WriteFailed: return SystemReason(outcome.error);
        case Problem::LibraryFailed:
            return outcome.error == ENOMEM
                       ? QCoreApplication::translate("RatingTexts", "не хватает памяти")
                       : QCoreApplication::translate("RatingTexts", "библиотека XMP не смогла его обработать");
        case Problem::None: break;
    }
    return QString();
}

QString SidecarWriteFailureText(const sidecar::Outcome& outcome) {
    return QCoreApplication::translate("RatingTexts", "Не удалось записать оценку в файл XMP\n%1\n\nПричина: %2.")
        .arg(SidecarPath(outcome), SidecarReason(outcome));
}

QString SidecarReadFailureText(const sidecar::Outcome& outcome) {
    return QCoreApplication::translate("RatingTexts", "Не удалось прочитать оценку из файла XMP\n%1\n\nПричина: %2.")
        .arg(SidecarPath(outcome), SidecarReason(outcome));
}

QString SidecarLinkLeftText(const QString& sidecar) {
    return QCoreApplication::translate("RatingTexts",
                                       "Файл XMP\n%1\nявляется символической ссылкой и оставлен на месте.")
        .arg(QDir::toNativeSeparators(sidecar));
}

}  // namespace orlenta::ui
