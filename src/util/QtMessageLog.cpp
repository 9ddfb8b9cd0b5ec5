#include "util/QtMessageLog.h"

#include <QString>
#include <QtGlobal>
#include <new>
#include <string>

#include "util/Log.h"

namespace orlenta {

namespace {

void LogQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    try {
        WriteLog("Qt: " + text.toStdString(), 1);
    } catch (const std::bad_alloc&) {
        // The message is lost, as the log loses a line it has no memory for.
    }
}

}  // namespace

void SendQtMessagesToLog() { qInstallMessageHandler(LogQtMessage); }

}  // namespace orlenta
