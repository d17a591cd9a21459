#pragma once
// Positions of the customer row that the engine reads, and their values.
#include "engine/Motorzustand.h"

#include <cstdint>

namespace tembra {

namespace kunde {
inline constexpr int KID = 0;
inline constexpr int Kundennummer = 1;
inline constexpr int Vorname = 3;
inline constexpr int Nachname = 4;
inline constexpr int AnlagenTyp = 8;
inline constexpr int AnlagenLeistung = 10;
inline constexpr int AnlagenSteuerung = 11;
inline constexpr int Lademodell = 12;
inline constexpr int Wetterbezug = 13;
inline constexpr int JahresHeizEBedarf = 14;
inline constexpr int JVBWert = 15;
inline constexpr int StdPrognoseArt = 20;
inline constexpr int ViertelStundenAbweichung = 21;
} // namespace kunde

// The customer's switching offset in minutes (kt.gKundenzeile position 21);
// a null value raises error 94.
inline double kundenViertelStundenAbweichung(const Kundentag& kt) {
    return kt.gKundenzeile[kunde::ViertelStundenAbweichung].alsDouble();
}

} // namespace tembra
