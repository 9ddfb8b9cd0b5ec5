#include "ui/SecondStart.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "ui/InstanceGuard.h"
#include "ui/Messages.h"
#include "ui/Unit2.h"

namespace orlenta::ui {

void AcceptSecondStarts(InstanceGuard& guard, TTntForm2& window) {
    QObject::connect(&guard, &InstanceGuard::CmdLineReceived, &window, &TTntForm2::JvAppInstancesCmdLineReceived);
    QObject::connect(&guard, &InstanceGuard::ActivateRequested, &window, [&window] {
        // To the front as it was: maximised or full-screen stays so; only a
        // minimised window is brought back.
        if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.raise();
        window.activateWindow();
    });
}

int ReportHandOverFailed(const QByteArrayList& names) {
    QStringList shown;
    for (const QByteArray& name : names) shown << QFile::decodeName(name);
    const QString message = text::HandOverFailed(shown);
    std::fprintf(stderr, "orlenta: %s\n", message.toLocal8Bit().constData());
    // Nobody would ever close a box on a screen that is not there.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        ShowMessage(nullptr, MessageKind::Error, message);
    return 1;
}

}  // namespace orlenta::ui
