#include "ui/SecondStart.h"

#include "ui/InstanceGuard.h"
#include "ui/Unit2.h"

namespace orlenta::ui {

void AcceptSecondStarts(InstanceGuard& guard, TTntForm2& window) {
    QObject::connect(&guard, &InstanceGuard::CmdLineReceived, &window, &TTntForm2::JvAppInstancesCmdLineReceived);
    QObject::connect(&guard, &InstanceGuard::ActivateRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
}

}  // namespace orlenta::ui
