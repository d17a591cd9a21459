#include "beispieldaten/Beispieldaten.h"
#include "beispieldaten/Ergebnisvorlagen.h"
#include "beispieldaten/Wettermappe.h"

#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "lademodelle/Lademodellbau.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"

#include <cmath>
#include <fstream>
#include <map>
#include <vector>

namespace tembra::beispieldaten {
namespace {

const char* kOrte[2] = {"Nordstadt", "Suedtal"};

struct Kunde {
    const char *vorname, *nachname;
    int typ, steuerung;
    const char* modell;
    int ort; // 0 or 1
    float leistung, bedarf;
    int jvb;
};

// One customer of every heating type: 1-4 storage heaters, 5 controlled
// electric heating, 6-13 heat pumps.
const Kunde kKunden[] = {
    {"Anna", "Albers", 1, 1, "Speicher_TM", 0, 18.0f, 22.0f, 3500},
    {"Bernd", "Brandt", 2, 2, "Speicher_TM", 0, 21.0f, 26.5f, 3600},
    {"Carla", "Conrad", 3, 3, "Speicher_Fest", 0, 12.0f, 14.0f, 3400},
    {"Dieter", "Dahms", 4, 1, "Speicher_Fest", 1, 30.0f, 38.0f, 3300},
    {"Emma", "Engel", 5, 1, "GEH_Direkt", 1, 16.0f, 19.0f, 3500},
    {"Frank", "Fiedler", 6, 1, "WP_Standard", 0, 9.0f, 14.0f, 3500},
    {"Gisela", "Graf", 7, 1, "WP_Standard", 0, 8.0f, 12.5f, 3450},
    {"Hans", "Hoffmann", 8, 1, "WP_Sperren", 1, 10.0f, 15.0f, 3550},
    {"Ilse", "Ihle", 9, 1, "WP_Sperren", 1, 11.0f, 16.0f, 3500},
    {"Jan", "Jäger", 10, 1, "WP_Standard", 0, 8.0f, 11.0f, 3400},
    {"Karin", "Kühn", 11, 1, "WP_Standard", 1, 10.0f, 13.5f, 3500},
    {"Lars", "Lorenz", 12, 1, "WP_Sperren", 0, 12.0f, 17.0f, 3600},
    {"Maria", "Maurer", 13, 1, "WP_Sperren", 1, 11.0f, 15.5f, 3500},
};

std::string jobText() {
    // Fixed days for every job; jobs 1 and 2 take the customers from
    // StartKID on; job 3 is a range job named by first names; job 4 names
    // its workbook itself.
    return "; Beispiel-Batch: eine Woche Januar fuer einige Beispielkunden\r\n"
           "[Tembra-Prognose-Batch]\r\n"
           "Anzahl=4\r\n"
           "Start=05.01." + std::to_string(kJahr) + "\r\n"
           "Ende=11.01." + std::to_string(kJahr) + "\r\n"
           "Dateiname=%KID\r\n"
           "StartKID=1\r\n"
           "EndKID=2\r\n"
           "\r\n[Prognose1]\r\n"
           "\r\n[Prognose2]\r\n"
           "\r\n[Prognose3]\r\n"
           "Anzahl=3\r\n"
           "StartKID=5\r\n"
           "EndKID=7\r\n"
           "Dateiname=%Vorname\r\n"
           "\r\n[Prognose4]\r\n"
           "KID=13\r\n"
           "Dateiname=Waermepumpe_Maurer.xlsx\r\n";
}

std::string bereichsJobText() {
    // No days of the batch: every job gives its own. Job 1 is a range job
    // (one workbook per customer, named by the batch's "%KID"); job 2 a
    // single job with a name of its own.
    const std::string jahr = std::to_string(kJahr);
    return "; Beispiel-Bereich: die Waermepumpen 6 bis 9 fuer zwei Februarwochen, jede in ihrer eigenen Mappe,\r\n"
           "; und Emma Engel fuer den ganzen Februar\r\n"
           "[Tembra-Prognose-Batch]\r\n"
           "Anzahl=2\r\n"
           "Dateiname=%KID\r\n"
           "\r\n[Prognose1]\r\n"
           "Anzahl=1\r\n"
           "StartKID=6\r\n"
           "EndKID=9\r\n"
           "Start=01.02." + jahr + "\r\n"
           "Ende=14.02." + jahr + "\r\n"
           "\r\n[Prognose2]\r\n"
           "KID=5\r\n"
           "Start=01.02." + jahr + "\r\n"
           "Ende=28.02." + jahr + "\r\n"
           "Dateiname=Emma_Februar.xlsx\r\n";
}

} // namespace

double tagesmittel(double tag, int ort) {
    // A smooth year (coldest mid-January) with a few days' swing; the
    // southern location is two kelvin warmer.
    const double jahresgang = 9.0 - 10.0 * std::cos(2.0 * M_PI * (tag - konv::tagNummer(kJahr, 1, 15)) / 365.0);
    const double schwankung = 2.5 * std::sin(tag * 0.9) + 1.5 * std::sin(tag * 2.3 + ort);
    return std::round((jahresgang + schwankung + 2.0 * ort) * 10.0) / 10.0;
}

void legeBeispielinhaltAn(db::Verbindung& v, const std::string& ordner) {
    db::Transaktion t(v);
    v.execute("insert into Vertragspartner (FirmenName) values (?)", {db::Wert("Stadtwerke Beispielstadt")});
    const auto partner = static_cast<int32_t>(v.letzteId());
    int32_t oid[2];
    for (int o = 0; o < 2; ++o) oid[o] = Datenbankarbeit::legeWetterPunktAn(kOrte[o]);

    std::map<std::string, int32_t> modelle;
    for (db::Recordset rs(v, "select MID, ModellName from Lademodelle"); !rs.eof(); rs.moveNext())
        modelle[rs.field(1).alsText()] = rs.field(0).alsLong();

    int nummer = 1000;
    for (const auto& k : kKunden) {
        auto mid = modelle.count(k.modell) ? modelle[k.modell] : (modelle.empty() ? 0 : modelle.begin()->second);
        v.execute("insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, "
                  "AnlagenTyp, AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, "
                  "JahresHeizEBedarf, JVBWert, VertragsPartner, Abrechnungsmonat, Überarbeiten, StdPrognoseArt, "
                  "ViertelStundenAbweichung) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, False, ?, 0)",
                  {db::Wert("K" + std::to_string(++nummer)), db::Wert("DE0001234500000000000000000" + std::to_string(nummer)),
                   db::Wert(k.vorname), db::Wert(k.nachname), db::Wert("Lindenweg " + std::to_string(nummer % 100)),
                   db::Wert(k.ort == 0 ? "04109" : "79098"), db::Wert(kOrte[k.ort]), db::Wert(k.typ),
                   db::Wert(1995 + nummer % 25), db::Wert(k.leistung), db::Wert(k.steuerung), db::Wert(mid),
                   db::Wert(oid[k.ort]), db::Wert(k.bedarf), db::Wert(k.jvb), db::Wert(partner),
                   db::Wert(1 + nummer % 12),
                   // The customer's own heating-demand model: mostly the temperature model, some 5171.
                   db::Wert(nummer % 3 == 0 ? 2 : 3)});
        // The model's inputs become columns of the location's weather table.
        if (mid) Datenbankarbeit::erweitereSchema("Kunden", 0, std::string(k.modell) + "," + kOrte[k.ort]);
    }

    // Groups: two plain ones and one relevant for schedules.
    v.execute("insert into KGruppen (GruppenName, Beschreibung, FahrplanGR) values "
              "('Speicherheizungen Nord', 'Nachtspeicher und Direktheizung', False), "
              "('Waermepumpen', 'alle Waermepumpen', False), "
              "('Fahrplan Sued', 'Fahrplanrelevante Kunden im Suedtal', True)");
    auto mitglied = [&](int gruppe, int kid) {
        v.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(gruppe), db::Wert(kid)});
    };
    for (int kid : {1, 2, 3, 5}) mitglied(1, kid);
    for (int kid = 6; kid <= 13; ++kid) mitglied(2, kid);
    for (int kid : {4, 8, 9, 11, 13}) mitglied(3, kid);

    // A year of weather for both locations, and the December before it, so
    // that a forecast from the first days of the year has the earlier days
    // its lead day and four-day temperature need; every value column gets
    // the day's value.
    const double erster = konv::tagNummer(kJahr - 1, 12, 1), letzter = konv::tagNummer(kJahr, 12, 31);
    for (int o = 0; o < 2; ++o) {
        auto spalten = v.spaltenNamen(kOrte[o]);
        std::string sql = "insert into " + std::string(kOrte[o]) + " (";
        std::string fragen;
        for (std::size_t i = 0; i < spalten.size(); ++i) {
            sql += (i ? ", " : "") + spalten[i];
            fragen += i ? ", ?" : "?";
        }
        auto a = v.prepare(sql + ") values (" + fragen + ")");
        for (double tag = erster; tag <= letzter; ++tag) {
            std::vector<db::Wert> werte;
            const double tm = tagesmittel(tag, o);
            for (const auto& s : spalten) {
                if (konv::gleichOhneFall(s, "Datum")) werte.push_back(db::Wert::datum(tag));
                else if (konv::klein(s).rfind("tmittel", 0) == 0) werte.push_back(db::Wert(static_cast<float>(tm)));
                else werte.push_back(db::Wert(static_cast<float>(std::round(tm))));
            }
            a.execute(werte);
        }
    }
    t.commit();

    std::ofstream(ordner + kJobDatei, std::ios::binary) << jobText();
    std::ofstream(ordner + kBereichsJobDatei, std::ios::binary) << bereichsJobText();
    legeWettermappeAn(v, ordner);
}

void erzeugeBeispielordner(const std::string& ordnerEin) {
    std::string ordner = ordnerEin;
    if (ordner.empty() || ordner.back() != '/') ordner += '/';
    erzeugeDatenordner(ordner, {
        [](db::Verbindung& v, const std::string& o) { lademodellbau::legeBeispielmodelleAn(v, o); },
        legeBeispielinhaltAn,
    });
    schreibeErgebnisvorlagen(ordner);
}

} // namespace tembra::beispieldaten
