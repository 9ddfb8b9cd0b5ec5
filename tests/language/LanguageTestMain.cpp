// The main of the language tests: the application starts as the program
// does, its language taken from the locale that ctest gives this run
// (LC_ALL), and ORLENTA_TEST_LANGUAGE says which language the window must
// then speak: "ru" or "en".
#include <QLocale>

#include "common/window/WindowTestMain.h"
#include "ui/AppIdentity.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
    return orlenta::test::RunWindowTests(
        argc, argv, {.identify = [] {
            orlenta::ui::SetUpAppIdentity();
            orlenta::ui::InstallTranslations(orlenta::ui::LanguageFor(QLocale::system().uiLanguages()));
        }});
}
