// The engine's part of the module Datenbankarbeit: the temperatures of a
// forecast day and the extended day values of table LastPrognosis.
#include "engine/Datenbankarbeit.h"

#include "engine/Temperaturen.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Motormeldung.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"

#include <cmath>

namespace tembra {

namespace Datenbankarbeit {

namespace {

bool generatorModus() { return gOptionen.mnuOptLPG.Checked; }
bool erweitert() { return gOptionen.mnuOptErwPrognoseDat.Checked; }

std::string tagSql(double d) { return db::sqlTag(d); }
std::string singleSql(float x) { return konv::singleZuText(x, '.'); }

// Missing temperature: message box, message line, 99.
float fehlt(const std::string& praefix, const std::string& tabelle, double d) {
    const std::string datum = konv::datumText(d);
    ui::meldung(praefix + datum + " steht keine TagesmittelTemperatur zur Verfügung!");
    meldeMotor("am " + datum + ", für " + tabelle + ", keine Tagesmitteltemperatur verfügbar, Prognose abgebrochen");
    return kKeineTemperatur;
}

void leseZeilen(Wettercache::Zeilen& zeilen, const std::string& sql, const char* feld1, const char* feld2) {
    zeilen.clear();
    db::Recordset rs(gDBVerbindung, sql);
    for (; !rs.eof(); rs.moveNext()) zeilen.push_back({rs.field(feld1), rs.field(feld2)});
}

const char* const kFehlerPraefix = "Es trat ein Fehler auf! Für den ";

Wettercache* gWettercache = nullptr;

enum Abfrageart { kTag = 0, kVierTage = 1, kAbfall = 2 };

// The rows of a weather query: the two named columns of each row, in the
// query's order; through the active cache when there is one.
template <class Sql>
const Wettercache::Zeilen& wetterZeilen(Wettercache::Zeilen& ohneCache, const std::string& tabelle,
                                        const std::string& spalte, double datum, Abfrageart art, const char* feld1,
                                        const char* feld2, Sql&& sql) {
    Wettercache::Zeilen* ziel = &ohneCache;
    if (gWettercache) {
        auto key = std::make_tuple(tabelle, spalte, datum, static_cast<int>(art));
        auto it = gWettercache->abfragen.find(key);
        if (it != gWettercache->abfragen.end()) return it->second;
        Wettercache::Zeilen zeilen;
        leseZeilen(zeilen, sql(), feld1, feld2);
        return gWettercache->abfragen.emplace(std::move(key), std::move(zeilen)).first->second;
    }
    leseZeilen(*ziel, sql(), feld1, feld2);
    return *ziel;
}

} // namespace

WettercacheWaechter::WettercacheWaechter(Wettercache* cache) : vorher_(gWettercache) { gWettercache = cache; }
WettercacheWaechter::~WettercacheWaechter() { gWettercache = vorher_; }

std::optional<std::string> findeOrtsTabelle(int32_t OID) {
    if (gWettercache) {
        auto it = gWettercache->ortsTabellen.find(OID);
        if (it != gWettercache->ortsTabellen.end()) return it->second;
    }
    auto t = findeWetterPunktFeld("OrtsName", OID);
    if (t && gWettercache) gWettercache->ortsTabellen.emplace(OID, *t);
    return t;
}

std::string gibOrtsTabelle(int32_t OID) {
    if (auto t = findeOrtsTabelle(OID)) return *t;
    return gibWetterPunktFeld("OrtsName", OID);
}

std::string gibOrtsTabelleFuerPrognose(int32_t OID) {
    if (auto t = findeOrtsTabelle(OID)) return *t;
    throw db::DbFehler(db::kProviderFehler, 3021, "Kein aktueller Datensatz.");
}

namespace {

// The day's mean from the location's table (column of the forecast mode);
// 99 and the messages when the day is missing.
float tagesmittelAusTabelle(const std::string& Ortstabelle, double Datum) {
    const std::string spalte = "TMittel" + gPrognoseModus;
    Wettercache::Zeilen eigene;
    const Wettercache::Zeilen& rs = wetterZeilen(eigene, Ortstabelle, spalte, Datum, kTag, "TMittel", "Datum", [&] {
        return "Select " + db::sqlBezeichner(spalte) + " as TMittel, Datum from " + db::sqlBezeichner(Ortstabelle) +
               " where Datum=" + tagSql(Datum);
    });
    if (rs.empty()) return fehlt(kFehlerPraefix, Ortstabelle, Datum);
    const float T = rs[0][0].alsSingle();
    schreibeLastPrognoseTM(T, Datum);
    return T;
}

} // namespace

float ermittelnAequivalenzTemperatur(const std::string& Ortstabelle, double Datum) {
    float T;
    if (generatorModus()) {
        T = pseudoTagTemperatur(Datum);
        schreibeLastPrognoseTM(T, Datum);
    } else if (gOptionen.mnuOptTM.Checked) {
        T = tagesmittelAusTabelle(Ortstabelle, Datum);
    } else {
        const std::string modus = gPrognoseModus == "_p" ? "_p" : "_ist";
        Wettercache::Zeilen eigene;
        const Wettercache::Zeilen& rs =
            wetterZeilen(eigene, Ortstabelle, modus, Datum, kVierTage, "TMittel", "Datum", [&] {
                return "Select TMittel" + modus + " as TMittel, Datum from " + db::sqlBezeichner(Ortstabelle) +
                       " where Datum<=" + tagSql(Datum) + " and Datum>=" + tagSql(Datum - 3) + " order by Datum desc";
            });
        const long n = static_cast<long>(rs.size());
        if (n == 4) {
            float t[4];
            for (int i = 0; i < 4; ++i) t[i] = rs[static_cast<size_t>(i)][0].alsSingle();
            T = 0.5f * t[0] + 0.3f * t[1] + 0.15f * t[2] + 0.05f * t[3];
            schreibeLastPrognoseTM(t[0], Datum);
        } else if (n >= 1 && rs[0][1].alsDatum() == Datum) {
            T = rs[0][0].alsSingle();
            schreibeLastPrognoseTM(T, Datum);
            meldeMotor("am " + konv::datumText(Datum) +
                       " keine aquivalente Tagesmitteltemperatur, Tagesmittel verwendet");
        } else if (n >= 1) {
            T = fehlt("Für den ", Ortstabelle, Datum);
        } else {
            T = fehlt(kFehlerPraefix, Ortstabelle, Datum);
        }
    }
    schreibeLastPrognoseTMAe(T, Datum);
    return T;
}

float ermittelnTagesmittelTemperatur(const std::string& Ortstabelle, double Datum) {
    float T;
    if (generatorModus()) {
        T = pseudoTagTemperatur(Datum);
        schreibeLastPrognoseTM(T, Datum);
    } else {
        T = tagesmittelAusTabelle(Ortstabelle, Datum);
    }
    schreibeLastPrognoseTMAe(T, Datum);
    return T;
}

float ermittelnTemperaturAbfall(double Datum, int32_t OID) {
    if (generatorModus()) return 1;
    const std::string t = gibOrtsTabelle(OID);
    Wettercache::Zeilen eigene;
    const Wettercache::Zeilen& rs =
        wetterZeilen(eigene, t, "", Datum, kAbfall, "TMittel_p", "TMittel_ist", [&] {
            return "select TMittel_p, TMittel_ist from " + db::sqlBezeichner(t) + " where Datum=" + tagSql(Datum) +
                   " or Datum=" + tagSql(Datum - 1) + " order by Datum asc";
        });
    if (rs.size() < 2) return 0;
    size_t spalte;
    if (gPrognoseModus == "_p") spalte = 0;
    else if (gPrognoseModus == "_ist") spalte = 1;
    else return 0;
    const float gestern = rs[0][spalte].alsSingle();
    const float heute = rs[1][spalte].alsSingle();
    return gestern - heute;
}

void schreibeLastPrognoseTM(float TM, double Datum) {
    if (!erweitert()) return;
    db::Recordset rs(gDBVerbindung, "Select * from LastPrognosis where Datum=" + tagSql(Datum));
    const bool vorhanden = !rs.eof();
    rs.close();
    if (vorhanden)
        gDBVerbindung.execute("update LastPrognosis set TM=" + singleSql(TM) + " where Datum=" + tagSql(Datum));
    else
        gDBVerbindung.execute("insert into LastPrognosis (TM,Datum) Values (" + singleSql(TM) + "," +
                              tagSql(Datum) + ")");
}

void schreibeLastPrognoseTMAe(float TMAe, double Datum) {
    if (!erweitert()) return;
    gDBVerbindung.execute("update LastPrognosis set TMAe=" + singleSql(TMAe) + " where Datum=" + tagSql(Datum));
}

void schreibeLastPrognoseQhd(float Qhd, double Datum, float QhdZHZ) {
    if (!erweitert()) return;
    gDBVerbindung.execute("update LastPrognosis set Qhd=" + singleSql(Qhd) + ",QhdZHZ=" + singleSql(QhdZHZ) +
                          " where Datum=" + tagSql(Datum));
}

} // namespace Datenbankarbeit
} // namespace tembra
