#pragma once
// The window part of the module Dateiarbeit (the data store's files are
// data/Dateiarbeit.h).
class QWidget;

namespace tembra {

namespace Dateiarbeit {
// True when the window is among the program's windows that exist now (the
// pointer is compared, never followed, so a closed window's stale pointer is safe).
bool istFormGeladen(const QWidget* frm);
} // namespace Dateiarbeit

} // namespace tembra
