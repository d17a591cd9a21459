#pragma once
// Shared record types of the data store.
#include "platform/db/Wert.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tembra {

// A list of ids: element 0 holds the number n of ids, elements 1..n the ids.
using IDListe = std::vector<int32_t>;

// One customer row for the forecast engine: elements 0..21 hold the 22
// columns of table Kunden in table order (null included); 22 is unused.
using Kundenzeile = std::array<db::Wert, 23>;

// Positions in a Kundenzeile.
namespace KundenSpalte {
inline constexpr int KID = 0, Kundennummer = 1, Zaehlpunktbezeichnung = 2, Vorname = 3,
                     Nachname = 4, Strasse = 5, PLZ = 6, Ort = 7, AnlagenTyp = 8,
                     AnlagenBauJahr = 9, AnlagenLeistung = 10, AnlagenSteuerung = 11,
                     Lademodell = 12, Wetterbezug = 13, JahresHeizEBedarf = 14, JVBWert = 15,
                     VertragsPartner = 16, Abrechnungsmonat = 17, Ueberarbeiten = 18,
                     UeberarbeitenInfo = 19, StdPrognoseArt = 20, ViertelStundenAbweichung = 21;
}

} // namespace tembra
