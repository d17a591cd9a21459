/*
 * Supplies the constant table that ties each customer field on screen to its column, its control
 * and its place in the window.
 */
#include "data/Kundenfelder.h"

namespace tembra {

namespace {
using enum Feldsteuerung;
// Entries are found by position, so each row's index must equal its place in the list. The tops do
// not follow the row numbers: index 13 stands at 3705, 12 at 4245 and 11 at 4575, above 14 at
// 4890. A row too many does not compile, but a missing one does and leaves a last entry with null
// pointers.
constexpr std::array<Kundenfeld, kAnzahlKundenfelder> kFelder{{
    {0, 1, "Kundennummer:", "Kundennummer", Text, "", 20, 3000, "", "", "", 30},
    {1, 2, "Zählpunktbezeichnung:", "Zählpunktbezeichnung", Text, "", 33, 3000, "", "", "", 345},
    {2, 3, "Vorname:", "Vorname", Text, "", 20, 3000, "", "", "", 870},
    {3, 4, "Nachname:", "Nachname", Text, "", 35, 3000, "", "", "", 1185},
    {4, 5, "Straße:", "Strasse", Text, "", 20, 3000, "", "", "", 1500},
    {5, 6, "PLZ:", "PLZ", Text, "", 0, 3000, "", "", "", 1815},
    {6, 7, "Wohnort:", "Ort", Text, "", 35, 3000, "", "", "", 2130},
    {7, 8, "Vertragspartner:", "VertragsPartner", AuswahlEditierbar, "Vertragspartner", 0, 3000, "", "", "", 2415},
    {8, 9, "Typ der Anlage:", "AnlagenTyp", AuswahlEditierbar, "HeizungsTyp", 0, 3000, "", "", "", 2760},
    {9, 10, "Anlagensteuerung", "AnlagenSteuerung", AuswahlNurListe, "SteuerungsTyp", 0, 3000, "", "", "", 3075},
    {10, 11, "Anlagenleistung", "AnlagenLeistung", Text, "", 0, 2475, "kW", "Gesamtleistung über alle Anlagenteile",
     "", 3390},
    {11, 12, "Baujahr der Anlage:", "AnlagenBauJahr", Text, "", 0, 3000, "", "", "", 4575},
    {12, 13, "Lademodell:", "Lademodell", AuswahlNurListe, "Lademodelle", 0, 3000, "", "",
     "ein importiertes Lademodell auswählen", 4245},
    {13, 14, "Jahres-Heizenergiebedarf:", "JahresHeizEBedarf", Text, "", 0, 2265, "MWh/a",
     "Jahres-Heizenergiebedarf in MW/a", "", 3705},
    {14, 15, "Temperatur-Maßzahl:", "JVBWert", Text, "", 0, 3000, "", "ist eine Ganzzahl", "", 4890},
    {15, 16, "Wetter-Bezugsort:", "Wetterbezug", AuswahlEditierbar, "WetterPunkte", 0, 3000, "", "", "", 5205},
    {16, 17, "Abrechnungsmonat:", "Abrechnungsmonat", AuswahlNurListe, "Monate", 0, 3000, "", "", "", 5520},
    {17, 18, "Heizenergie-Modell:", "StdPrognoseArt", AuswahlEditierbar, "DoNothing", 0, 3000, "", "", "", 5835},
}};
} // namespace

// The reference stays valid for the whole run. kundenfeld reads it through at(), so an index
// outside 0 to 17, negative ones included, raises std::out_of_range.
const std::array<Kundenfeld, kAnzahlKundenfelder>& kundenfelder() { return kFelder; }

} // namespace tembra
