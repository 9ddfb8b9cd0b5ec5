#pragma once
// The window's language. Its texts are written in Russian (with a few
// English words of the design, such as "Delete"); a Russian locale shows
// them as written, with Qt's own texts (the boxes' buttons) in Russian too,
// and every other locale gets our English translation.
#include <QStringList>

namespace orlenta::ui {

enum class WindowLanguage { Russian, English };

// Russian when the user's first language (QLocale::uiLanguages, which
// honours LANGUAGE, LC_ALL, LC_MESSAGES and LANG) is Russian.
WindowLanguage LanguageFor(const QStringList& uiLanguages);

// Loads the translations of Language into the application, replacing those
// loaded before. Call after the QApplication is made and before any window.
void InstallTranslations(WindowLanguage language);

}  // namespace orlenta::ui
