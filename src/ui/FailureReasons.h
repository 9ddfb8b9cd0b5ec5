#pragma once
// The analysis and the loader say what went wrong in English, and the
// scoring tool prints that as it is; the window speaks Russian, so it
// rewords their texts here. A text not known here is shown as it came.
#include <QString>

namespace orlenta::ui {

// The kind of an error (Error::Kind, or the worker's "Out of memory").
QString WindowErrorKind(const QString& kind);
// A reason, without the file name in front of it.
QString WindowReason(const QString& reason);
// The system's message for an errno value.
QString SystemErrorText(int code);

}  // namespace orlenta::ui
