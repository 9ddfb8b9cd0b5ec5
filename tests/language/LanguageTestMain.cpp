// The main of the language tests: the application starts as the program
// does, its language taken from the locale that ctest gives this run
// (LC_ALL), and ORLENTA_TEST_LANGUAGE says which language the window must
// then speak: "ru" or "en".
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>

#include "imaging/codec/JPEG_IO.h"
#include "ui/AppIdentity.h"
#include "ui/Translations.h"
#include "util/func.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    orlenta::ui::SetUpAppIdentity();
    orlenta::ui::InstallTranslations(orlenta::ui::LanguageFor(QLocale::system().uiLanguages()));
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir.path());
    std::setlocale(LC_NUMERIC, "C");
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();
    return RUN_ALL_TESTS();
}
