#include "data/Kundensatz.h"

#include "data/Datenbankarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace tembra::Kundensatz {

namespace {

enum class Art { Text, Ganzzahl, Single, Schalter };

struct Spalte {
    const char* name;
    Art art;
    size_t laenge; // characters of a text column
};

// The writable columns of Kunden (KID is given by the database).
constexpr std::array<Spalte, 21> kSpalten{{
    {"Kundennummer", Art::Text, 20},
    {"Zählpunktbezeichnung", Art::Text, 33},
    {"Vorname", Art::Text, 20},
    {"Nachname", Art::Text, 35},
    {"Strasse", Art::Text, 20},
    {"PLZ", Art::Text, 10},
    {"Ort", Art::Text, 35},
    {"AnlagenTyp", Art::Ganzzahl, 0},
    {"AnlagenBauJahr", Art::Ganzzahl, 0},
    {"AnlagenLeistung", Art::Single, 0},
    {"AnlagenSteuerung", Art::Ganzzahl, 0},
    {"Lademodell", Art::Ganzzahl, 0},
    {"Wetterbezug", Art::Ganzzahl, 0},
    {"JahresHeizEBedarf", Art::Single, 0},
    {"JVBWert", Art::Ganzzahl, 0},
    {"VertragsPartner", Art::Ganzzahl, 0},
    {"Abrechnungsmonat", Art::Ganzzahl, 0},
    {"Überarbeiten", Art::Schalter, 0},
    {"ÜberarbeitenInfo", Art::Text, 255},
    {"StdPrognoseArt", Art::Ganzzahl, 0},
    {"ViertelStundenAbweichung", Art::Ganzzahl, 0},
}};

const Spalte& spalteZu(std::string_view name) {
    for (const Spalte& s : kSpalten)
        if (konv::gleichOhneFall(s.name, name)) return s;
    throw Fehler(db::kElementNichtGefunden, "Die Tabelle Kunden hat kein Feld '" + std::string(name) + "'.",
                 "Kundensatz");
}

double zahlVon(const db::Wert& w) {
    if (w.istText()) return konv::zuZahl(w.textRoh());
    return w.alsDouble();
}

// "a=?, b=?" or "a, b" with their values, in the order given.
std::string spaltenListe(const Spaltenwerte& werte, std::vector<db::Wert>& gebunden, bool zuweisung) {
    std::string liste;
    for (const Spaltenwert& sw : werte) {
        const Spalte& s = spalteZu(sw.spalte);
        if (!liste.empty()) liste += ", ";
        liste += s.name;
        if (zuweisung) liste += "=?";
        gebunden.push_back(spaltenWert(s.name, sw.wert));
    }
    return liste;
}

} // namespace

db::Wert spaltenWert(std::string_view name, const db::Wert& wert) {
    const Spalte& s = spalteZu(name);
    if (wert.istNull()) return wert;
    switch (s.art) {
    case Art::Text: {
        std::string t = wert.alsText();
        if (konv::zeichenZahl(t) > s.laenge)
            throw Fehler(kUeberlauf, "Der Text ist zu lang für das Feld " + std::string(s.name) + ".", "Kundensatz");
        return db::Wert(std::move(t));
    }
    case Art::Ganzzahl:
        return db::Wert(konv::zuInt32(zahlVon(wert)));
    case Art::Single: {
        const double x = zahlVon(wert);
        if (!std::isfinite(x) || std::fabs(x) > FLT_MAX) throw Fehler(kUeberlauf, "Überlauf", "Kundensatz");
        return db::Wert(static_cast<float>(x));
    }
    case Art::Schalter:
        return db::Wert(wert.alsBool());
    }
    return wert;
}

int32_t fuegeKundeEin(const Spaltenwerte& werte) {
    std::vector<db::Wert> gebunden;
    const std::string liste = spaltenListe(werte, gebunden, false);
    if (liste.empty()) {
        gDBVerbindung.execute("insert into Kunden default values");
    } else {
        std::string platz;
        for (size_t i = 0; i < gebunden.size(); ++i) platz += i ? ",?" : "?";
        gDBVerbindung.execute("insert into Kunden (" + liste + ") values (" + platz + ")", gebunden);
    }
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

long aendereKunde(int32_t kid, const Spaltenwerte& werte) {
    if (werte.empty()) return 0;
    std::vector<db::Wert> gebunden;
    const std::string liste = spaltenListe(werte, gebunden, true);
    gebunden.emplace_back(kid);
    return gDBVerbindung.execute("update Kunden set " + liste + " where KID=?", gebunden);
}

void erweitereWetterTabelle(int32_t mid, int32_t oid) {
    const std::string modell = Datenbankarbeit::gibLademodellFeld("ModellName", mid);
    const std::string ort = Datenbankarbeit::gibWetterPunktFeld("OrtsName", oid);
    Datenbankarbeit::erweitereSchema("Kunden", 1, modell + "," + ort);
}

void erweitereWetterTabelleFuerKunde(int32_t kid) {
    db::Recordset r(gDBVerbindung, "select Lademodell, Wetterbezug from Kunden where KID=?", {db::Wert(kid)});
    erweitereWetterTabelle(r.field(0).alsLong(), r.field(1).alsLong());
}

} // namespace tembra::Kundensatz
