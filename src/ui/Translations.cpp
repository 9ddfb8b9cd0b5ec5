#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orlenta::ui {

namespace {

QTranslator& Ours() {
    static QTranslator translator;
    return translator;
}

QTranslator& Qts() {
    static QTranslator translator;
    return translator;
}

}  // namespace

WindowLanguage LanguageFor(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) return WindowLanguage::English;
    const QString first = uiLanguages.first();
    return first == u"ru" || first.startsWith(u"ru-") || first.startsWith(u"ru_") ? WindowLanguage::Russian
                                                                                  : WindowLanguage::English;
}

void InstallTranslations(WindowLanguage language) {
    QCoreApplication::removeTranslator(&Ours());
    QCoreApplication::removeTranslator(&Qts());
    const bool russian = language == WindowLanguage::Russian;
    if (Ours().load(russian ? QStringLiteral(":/i18n/orlenta_ru.qm") : QStringLiteral(":/i18n/orlenta_en.qm")))
        QCoreApplication::installTranslator(&Ours());
    // Qt's own texts are English already; in Russian they come from Qt's
    // translations when those are installed.
    if (russian && Qts().load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&Qts());
}

}  // namespace orlenta::ui
