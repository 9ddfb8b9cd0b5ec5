#pragma once
// The running window's side of a later start: the window comes to the front
// and takes the names that start hands over.
namespace orlenta::ui {

class InstanceGuard;
class TTntForm2;

void AcceptSecondStarts(InstanceGuard& guard, TTntForm2& window);

}  // namespace orlenta::ui
