// The program: one window over the batch. Each argument names a picture.
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <clocale>
#include <cstdio>

#include "batch/PictSt.h"
#include "batch/TempFolder.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/codec/PngMessages.h"
#include "ui/AppIdentity.h"
#include "ui/InstanceGuard.h"
#include "util/KeptRoom.h"
#include "util/LargeBuffers.h"
#include "util/ThreadStacks.h"
#include "ui/Messages.h"
#include "ui/SecondStart.h"
#include "ui/StartRoom.h"
#include "ui/TerminationSignals.h"
#include "ui/Translations.h"
#include "ui/Unit2.h"
#include "util/AnalysisOptions.h"
#include "util/QtMessageLog.h"
#include "util/SharedPoolThreads.h"
#include "util/func.h"

namespace {

// Says so on stderr, in the user's language; needs an application object.
int SayNoRoomForTheWindow() {
    orlenta::ui::InstallTranslations(orlenta::ui::LanguageFor(QLocale::system().uiLanguages()));
    std::fprintf(stderr, "orlenta: %s\n", orlenta::ui::text::NoRoomForTheWindow().toLocal8Bit().constData());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before anything else starts: no display is needed for these.
    switch (orlenta::ui::ReadCommandLineRequest(argc, argv)) {
        case orlenta::ui::CommandLineRequest::Help: std::fputs(orlenta::ui::HelpText().c_str(), stdout); return 0;
        case orlenta::ui::CommandLineRequest::Version: std::fputs(orlenta::ui::VersionText().c_str(), stdout); return 0;
        case orlenta::ui::CommandLineRequest::OpenWindow: break;
    }
    orlenta::ReturnLargeBuffersAtOnce();
    orlenta::UseProgramThreadStacks();
    // Its stderr carries its own messages only; the libraries' go to the log.
    orlenta::SendQtMessagesToLog();
    orlenta::SendPngMessagesToLog();
    if (!orlenta::ui::RoomToStart()) {
        // Far less than the window needs, enough to find the user's words.
        const QCoreApplication words(argc, argv);
        return SayNoRoomForTheWindow();
    }
    QApplication app(argc, argv);
    orlenta::KeepRoomForThisThread(orlenta::ui::kWindowThreadRoom);
    // First, while the address space is still free: Qt's painting must never
    // wait for a thread that cannot be started later.
    const bool canPaint = orlenta::KeepSharedPoolThreads() > 0;
    orlenta::ui::SetUpAppIdentity();
    orlenta::ui::PrepareMessageIcons();
    if (!canPaint) return SayNoRoomForTheWindow();
    orlenta::ui::InstallTranslations(orlenta::ui::LanguageFor(QLocale::system().uiLanguages()));
    std::setlocale(LC_NUMERIC, "C");  // QApplication took the user's locale
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();

    // One instance per user: a second start hands its names to the first
    // and ends before it shows any window.
    orlenta::ui::InstanceGuard guard;
    {
        QByteArrayList arguments;
        for (int i = 1; i < argc; ++i) arguments << QByteArray(argv[i]);
        switch (orlenta::ui::ClaimOrHandOver(guard, arguments)) {
            case orlenta::ui::StartRole::HandedOver: return 0;
            case orlenta::ui::StartRole::HandOverFailed: return orlenta::ui::ReportHandOverFailed(arguments);
            default: break;
        }
    }

    int exitCode = 0;
    {
        // The arguments as the file system's bytes: QCoreApplication's text
        // form would lose a name that is not valid in the system's encoding.
        QByteArrayList names;
        for (int i = 1; i < argc; ++i) names << QByteArray(argv[i]);
        orlenta::ui::TTntForm2 window(names);
        // Read here once; the pictures of the command line are added later.
        window.Batch().SetAnalysisOptions(orlenta::AnalysisOptions::FromEnvironment());
        orlenta::ui::AcceptSecondStarts(guard, window);
        // A termination signal closes the window as its close button does,
        // so the pictures' temporary files go as at any other end.
        orlenta::ui::OnTerminationSignals([] {
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
        window.show();
        exitCode = app.exec();
        orlenta::StopRequested = true;
        window.Batch().Shutdown();  // the worker first, then every picture
    }
    orlenta::RemoveTempFolder();
    return exitCode;
}
