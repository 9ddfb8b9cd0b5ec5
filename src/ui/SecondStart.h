#pragma once
// The running window's side of a later start: the window comes to the front
// and takes the names that start hands over; and the later start's report
// when that went wrong.
#include <QByteArrayList>

namespace orlenta::ui {

class InstanceGuard;
class TTntForm2;

void AcceptSecondStarts(InstanceGuard& guard, TTntForm2& window);

// A later start whose names the running instance did not take: says so on
// stderr and, where there is a screen to show it on, in a box; the exit
// status for main.
int ReportHandOverFailed(const QByteArrayList& names);

}  // namespace orlenta::ui
