#pragma once
// The field table of a customer record on screen: the 18 fields, index 0 to
// 17, each shown with its row number index + 1. The customer windows lay
// out and check their rows by it; the rework note names rows by these
// numbers, also where the customer import marks the fields it replaced.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tembra {

// The control that holds a field on screen.
enum class Feldsteuerung {
    Text,              // a text box bound to the column
    AuswahlEditierbar, // a selection box over a lookup table; a typed text becomes a new row
    AuswahlNurListe,   // a selection box that takes only entries of its list
};

struct Kundenfeld {
    int index;                 // 0 .. 17
    int zeilenNummer;          // index + 1, shown grey beside the field
    const char* bezeichner;    // the label's caption
    const char* spalte;        // the column of Kunden
    Feldsteuerung steuerung;
    const char* tabelle;       // lookup table of a selection box ("DoNothing": fixed list), else ""
    int grenze;                // typing limit in characters, 0 = none
    int breite;                // width of the text box in twips
    const char* einheit;       // unit label beside the text box, or ""
    const char* tipp;          // tool tip of the text box, or ""
    const char* auswahlTipp;   // tool tip of the selection box, or ""
    int oben;                  // top of the row in twips
};

inline constexpr int kAnzahlKundenfelder = 18;

// Field indexes the windows and the checks address by name.
namespace Feld {
inline constexpr int Kundennummer = 0, Zaehlpunktbezeichnung = 1, Vorname = 2, Nachname = 3, Strasse = 4,
                     PLZ = 5, Ort = 6, VertragsPartner = 7, AnlagenTyp = 8, AnlagenSteuerung = 9,
                     AnlagenLeistung = 10, AnlagenBauJahr = 11, Lademodell = 12, JahresHeizEBedarf = 13,
                     JVBWert = 14, Wetterbezug = 15, Abrechnungsmonat = 16, StdPrognoseArt = 17;
}

// The table in index order.
const std::array<Kundenfeld, kAnzahlKundenfelder>& kundenfelder();
inline const Kundenfeld& kundenfeld(int index) { return kundenfelder().at(static_cast<size_t>(index)); }
inline bool istAuswahlfeld(int index) { return kundenfeld(index).steuerung != Feldsteuerung::Text; }

// The rework note and its typing limit.
inline constexpr const char* kSpalteUeberarbeiten = "Überarbeiten";
inline constexpr const char* kSpalteUeberarbeitenInfo = "ÜberarbeitenInfo";
inline constexpr int kGrenzeUeberarbeitenInfo = 50;

// The fixed list of field 17 (heating-energy model) in its order: text and id.
struct FesterEintrag {
    const char* text;
    int id;
};
inline constexpr std::array<FesterEintrag, 3> kHeizenergieModelle{{
    {"Ypr/Qal Temperatur-Modell", 3},
    {"5171-Modell", 2},
    {"Eingabe", 1},
}};

} // namespace tembra
