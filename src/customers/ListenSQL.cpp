/*
 * Holds two fixed SELECT statements and hands one out by the name of the list. Neither statement
 * has a parameter, so the text can be run as it is, and each one sets its own row order. The AS
 * names are the column names a reader of the result sees, while the tables keep their own.
 */
#include "customers/ListenSQL.h"

namespace tembra {

namespace {

// Every customer whose six references resolve (inner joins), by KID.
const char* const kKundenListe =
    "SELECT Kunden.KID AS KID, Kunden.Kundennummer AS Kundennummer, "
    "Kunden.Zählpunktbezeichnung AS Zählpunktbezeichnung, Kunden.Vorname AS Vorname, "
    "Kunden.Nachname AS Nachname, Kunden.Strasse AS Strasse, Kunden.PLZ AS PLZ, Kunden.Ort AS Ort, "
    "HeizungsTyp.TypBeschreibung AS Heizungstyp, Kunden.AnlagenBauJahr AS AnlagenBauJahr, "
    "Kunden.AnlagenLeistung AS AnlagenLeistung, SteuerungsTyp.SteuerungsName AS SteuerungsName, "
    "Lademodelle.ModellName AS ModellName, WetterPunkte.OrtsName AS Wetterbezugsort, "
    "Kunden.JahresHeizEBedarf AS Jahresheizenergiebedarf, Kunden.JVBWert AS Temperaturmaßzahl, "
    "Vertragspartner.FirmenName AS Vertragspartner, Monate.Monat AS Monat, "
    "Kunden.Überarbeiten AS Überarbeiten, Kunden.ÜberarbeitenInfo AS ÜberarbeitenInfo "
    "FROM Kunden "
    "INNER JOIN HeizungsTyp ON Kunden.AnlagenTyp = HeizungsTyp.TID "
    "INNER JOIN SteuerungsTyp ON Kunden.AnlagenSteuerung = SteuerungsTyp.SID "
    "INNER JOIN Lademodelle ON Kunden.Lademodell = Lademodelle.MID "
    "INNER JOIN Vertragspartner ON Kunden.VertragsPartner = Vertragspartner.FID "
    "INNER JOIN WetterPunkte ON Kunden.Wetterbezug = WetterPunkte.OID "
    "INNER JOIN Monate ON Kunden.Abrechnungsmonat = Monate.MID "
    "ORDER BY Kunden.KID";

// Groups relevant for schedules (True = -1) first, then by name.
const char* const kGruppenListe =
    "SELECT GruppenID, GruppenName AS Name, Beschreibung AS Beschreibung, "
    "FahrplanGR AS Fahrplanrelevant, FahrplanLetztePrognose AS LetztePrognose "
    "FROM KGruppen ORDER BY FahrplanGR, GruppenName";

} // namespace

// An unknown name is not reported by an exception: the caller gets the plain text "ERROR" and must
// compare for it before treating the result as SQL. The comparison is exact, so "KundenListe "
// with a trailing blank also ends there.
std::string gibListenSQL(const std::string& zielObjekt) {
    if (zielObjekt == "KundenListe") return kKundenListe;
    if (zielObjekt == "KGruppenListe") return kGruppenListe;
    return "ERROR";
}

} // namespace tembra
