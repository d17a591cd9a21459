#pragma once
// Why a call of the operating system failed, in German: the reason after a
// message such as "Fehler beim Zugriff auf Pfad/Datei: <Pfad> (der
// Datenträger ist voll)". The system's own texts are English.
#include <string>

namespace tembra {

// The reason for an errno value, as a clause without a full stop.
std::string systemGrund(int fehlerNummer);

} // namespace tembra
