#include "ui/FailureReasons.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <system_error>
#include <utility>

namespace orlenta::ui {

namespace {

// The errno values a photographer meets when files are read and written.
const std::pair<int, const char*> kSystemErrors[] = {
    {ENOENT, QT_TRANSLATE_NOOP("FailureReasons", "нет такого файла или папки")},
    {EACCES, QT_TRANSLATE_NOOP("FailureReasons", "доступ запрещён")},
    {EPERM, QT_TRANSLATE_NOOP("FailureReasons", "операция не разрешена")},
    {EROFS, QT_TRANSLATE_NOOP("FailureReasons", "диск доступен только для чтения")},
    {ENOSPC, QT_TRANSLATE_NOOP("FailureReasons", "на диске нет места")},
    {EDQUOT, QT_TRANSLATE_NOOP("FailureReasons", "превышена квота диска")},
    {EIO, QT_TRANSLATE_NOOP("FailureReasons", "ошибка ввода-вывода")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("FailureReasons", "слишком длинное имя")},
    {ENOTDIR, QT_TRANSLATE_NOOP("FailureReasons", "часть пути не является папкой")},
    {EISDIR, QT_TRANSLATE_NOOP("FailureReasons", "это папка")},
    {ELOOP, QT_TRANSLATE_NOOP("FailureReasons", "слишком много символических ссылок")},
    {EMFILE, QT_TRANSLATE_NOOP("FailureReasons", "открыто слишком много файлов")},
    {ENFILE, QT_TRANSLATE_NOOP("FailureReasons", "в системе открыто слишком много файлов")},
    {EBUSY, QT_TRANSLATE_NOOP("FailureReasons", "файл занят")},
    {EEXIST, QT_TRANSLATE_NOOP("FailureReasons", "файл уже существует")},
    {ENOMEM, QT_TRANSLATE_NOOP("FailureReasons", "не хватает памяти")},
    {EFBIG, QT_TRANSLATE_NOOP("FailureReasons", "файл слишком велик")},
    {ESTALE, QT_TRANSLATE_NOOP("FailureReasons", "устаревший дескриптор сетевого файла")},
    {ENXIO, QT_TRANSLATE_NOOP("FailureReasons", "нет такого устройства или адреса")},
};

// The system's own wording (as the analysis quoted it) -> ours.
QString SystemText(const QString& said) {
    for (const auto& [code, russian] : kSystemErrors)
        if (said == QString::fromStdString(std::generic_category().message(code)))
            return QCoreApplication::translate("FailureReasons", russian);
    return said;
}

// One known English text: its pattern, the Russian text with %1... for the
// captured parts (shown translated, as every window text), and which of
// those parts are system messages.
struct Wording {
    const char* english;
    const char* russian;
    int systemPart = 0;  // 1-based capture holding a system message, 0 none
};

const Wording kWordings[] = {
    {"the file does not exist", QT_TRANSLATE_NOOP("FailureReasons", "файл не найден")},
    {"the file cannot be reached \\((.*)\\)", QT_TRANSLATE_NOOP("FailureReasons", "файл недоступен (%1)"), 1},
    {"this is a folder, not a picture file", QT_TRANSLATE_NOOP("FailureReasons", "это папка, а не файл картинки")},
    {"no file name was given", QT_TRANSLATE_NOOP("FailureReasons", "не указано имя файла")},
    {"the file cannot be opened \\((.*)\\)", QT_TRANSLATE_NOOP("FailureReasons", "файл не открывается (%1)"), 1},
    {"the file cannot be opened", QT_TRANSLATE_NOOP("FailureReasons", "файл не открывается")},
    {"this is not a regular file", QT_TRANSLATE_NOOP("FailureReasons", "это не обычный файл")},
    {"the file is empty", QT_TRANSLATE_NOOP("FailureReasons", "файл пуст")},
    {"the file changed while it was being read",
     QT_TRANSLATE_NOOP("FailureReasons", "файл изменился, пока его читали")},
    {"this is not a picture this program can read",
     QT_TRANSLATE_NOOP("FailureReasons", "это не картинка или её формат программе незнаком")},
    {"the picture is damaged or cut short", QT_TRANSLATE_NOOP("FailureReasons", "картинка повреждена или обрезана")},
    {"the file cannot be read", QT_TRANSLATE_NOOP("FailureReasons", "файл не читается")},
    {"this PostScript file carries no preview picture, and this program does not run PostScript",
     QT_TRANSLATE_NOOP("FailureReasons",
                       "в этом файле PostScript нет картинки для предпросмотра, а PostScript программа не выполняет")},
    {"this program does not read MNG animations",
     QT_TRANSLATE_NOOP("FailureReasons", "программа не читает анимации MNG")},
    {"the picture is wider or taller than (\\d+) pixels \\((\\d+) x (\\d+) pixels\\)",
     QT_TRANSLATE_NOOP("FailureReasons", "картинка шире или выше %1 пикселей (%2 × %3 пикселей)")},
    {"the picture is larger than (\\d+) megapixels \\((\\d+) x (\\d+) pixels\\)",
     QT_TRANSLATE_NOOP("FailureReasons", "картинка больше %1 мегапикселей (%2 × %3 пикселей)")},
    {"the picture could not be decoded \\((.*)\\)",
     QT_TRANSLATE_NOOP("FailureReasons", "картинку не удалось раскодировать (%1)")},
    {"the picture could not be decoded", QT_TRANSLATE_NOOP("FailureReasons", "картинку не удалось раскодировать")},
    {"[Tt]here is not enough memory to analyse this picture\\.?",
     QT_TRANSLATE_NOOP("FailureReasons", "не хватает памяти, чтобы проанализировать эту картинку")},
    {"there is not enough memory to analyse this picture \\((\\d+) x (\\d+) pixels\\)",
     QT_TRANSLATE_NOOP("FailureReasons", "не хватает памяти, чтобы проанализировать эту картинку (%1 × %2 пикселей)")},
    {"A picture of (\\d+) x (\\d+) pixels is larger than this program handles",
     QT_TRANSLATE_NOOP("FailureReasons", "картинка %1 × %2 пикселей больше, чем программа может обработать")},
    {"The picture is too small to analyse \\((\\d+) x (\\d+) pixels\\)",
     QT_TRANSLATE_NOOP("FailureReasons", "картинка слишком мала для анализа (%1 × %2 пикселей)")},
    {"The picture is too small to analyse: it needs at least (\\d+) x (\\d+) pixels",
     QT_TRANSLATE_NOOP("FailureReasons", "картинка слишком мала для анализа: нужно не меньше %1 × %2 пикселей")},
    {"Cannot fit an empty picture \\((\\d+) x (\\d+) pixels\\) into a box",
     QT_TRANSLATE_NOOP("FailureReasons", "пустую картинку (%1 × %2 пикселей) нельзя вписать в рамку")},
    {"Error writing JPEG to file", QT_TRANSLATE_NOOP("FailureReasons", "не удалось записать временный файл JPEG")},
    {"Cannot create a private folder for temporary files: the system's folder for them \\(TMPDIR=(.*)\\) does "
     "not exist",
     QT_TRANSLATE_NOOP("FailureReasons",
                       "не удаётся создать папку для временных файлов: системной папки для них (TMPDIR=%1) нет")},
    {"Cannot create a private folder for temporary files in (.*): (.*)",
     QT_TRANSLATE_NOOP("FailureReasons", "не удаётся создать папку для временных файлов в %1: %2"), 2},
    {"Cannot create the table \"(.*)\": (.*)",
     QT_TRANSLATE_NOOP("FailureReasons", "не удаётся создать таблицу «%1»: %2"), 2},
    {"Cannot open the table \"(.*)\": (.*)", QT_TRANSLATE_NOOP("FailureReasons", "не удаётся открыть таблицу «%1»: %2"),
     2},
    {"Cannot write to the table \"(.*)\": (.*)",
     QT_TRANSLATE_NOOP("FailureReasons", "не удаётся записать в таблицу «%1»: %2"), 2},
    {"Cannot close the table \"(.*)\": (.*)",
     QT_TRANSLATE_NOOP("FailureReasons", "не удаётся закрыть таблицу «%1»: %2"), 2},
    {"Unknown error", QT_TRANSLATE_NOOP("FailureReasons", "неизвестная ошибка")},
};

const std::pair<const char*, const char*> kKinds[] = {
    {"Error", QT_TRANSLATE_NOOP("FailureReasons", "Ошибка")},
    {"Range error", QT_TRANSLATE_NOOP("FailureReasons", "Ошибка диапазона")},
    {"Floating-point error", QT_TRANSLATE_NOOP("FailureReasons", "Ошибка вычислений")},
    {"Input/output error", QT_TRANSLATE_NOOP("FailureReasons", "Ошибка ввода-вывода")},
    {"Assertion failed", QT_TRANSLATE_NOOP("FailureReasons", "Внутренняя ошибка")},
    {"JPEG write error", QT_TRANSLATE_NOOP("FailureReasons", "Ошибка записи JPEG")},
    {"Picture too large", QT_TRANSLATE_NOOP("FailureReasons", "Слишком большая картинка")},
    {"Out of memory", QT_TRANSLATE_NOOP("FailureReasons", "Не хватает памяти")},
};

// Template with %1 .. %9 replaced by Parts in one pass, so that a part that
// holds a '%' (a file name may) is never read as a place of its own.
QString Fill(const QString& text, const QStringList& parts) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (text[i] == u'%' && n >= 1 && n <= parts.size()) {
            result += parts[n - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace

QString WindowErrorKind(const QString& kind) {
    for (const auto& [english, russian] : kKinds)
        if (kind == QLatin1String(english)) return QCoreApplication::translate("FailureReasons", russian);
    return kind;
}

QString WindowReason(const QString& reason) {
    for (const Wording& wording : kWordings) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(wording.english)));
        const QRegularExpressionMatch match = pattern.match(reason);
        if (!match.hasMatch()) continue;
        QStringList parts;
        for (int part = 1; part <= pattern.captureCount(); ++part)
            parts << (part == wording.systemPart ? SystemText(match.captured(part)) : match.captured(part));
        return Fill(QCoreApplication::translate("FailureReasons", wording.russian), parts);
    }
    return reason;
}

QString SystemErrorText(int code) {
    for (const auto& [known, russian] : kSystemErrors)
        if (known == code) return QCoreApplication::translate("FailureReasons", russian);
    return QString::fromStdString(std::generic_category().message(code));
}

}  // namespace orlenta::ui
