#include "data/Datenordner.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "platform/core/Fehler.h"

#include <filesystem>

namespace tembra {

namespace fs = std::filesystem;

void legeAuslieferungsTabellenAn(db::Verbindung& v) {
    db::Transaktion t(v);
    v.execute(
        "create table Kunden ("
        "KID INTEGER PRIMARY KEY AUTOINCREMENT,"
        "Kundennummer Text(20) COLLATE NOCASE,"
        "Zählpunktbezeichnung Text(33) COLLATE NOCASE,"
        "Vorname Text(20) COLLATE NOCASE,"
        "Nachname Text(35) COLLATE NOCASE,"
        "Strasse Text(20) COLLATE NOCASE,"
        "PLZ Text(10) COLLATE NOCASE,"
        "Ort Text(35) COLLATE NOCASE,"
        "AnlagenTyp long DEFAULT 0,"
        "AnlagenBauJahr long DEFAULT 0,"
        "AnlagenLeistung single DEFAULT 0,"
        "AnlagenSteuerung long DEFAULT 0,"
        "Lademodell long DEFAULT 0,"
        "Wetterbezug long DEFAULT 0,"
        "JahresHeizEBedarf single DEFAULT 0,"
        "JVBWert long DEFAULT 0,"
        "VertragsPartner long DEFAULT 0,"
        "Abrechnungsmonat long DEFAULT 0,"
        "Überarbeiten bit NOT NULL DEFAULT 0,"
        "ÜberarbeitenInfo Text(255) COLLATE NOCASE,"
        "StdPrognoseArt long DEFAULT 0,"
        "ViertelStundenAbweichung long DEFAULT 0)");
    v.execute("create index KundenWetterbezug on Kunden (Wetterbezug)");
    v.execute(Datenbankarbeit::kKundennummerIndexSql);
    v.execute(
        "create table KGruppen (GruppenID INTEGER PRIMARY KEY AUTOINCREMENT, GruppenName Text(50) COLLATE "
        "NOCASE, Beschreibung Text(255) COLLATE NOCASE, FahrplanGR bit NOT NULL DEFAULT 0, "
        "FahrplanLetztePrognose datetime)");
    v.execute("create table KGruppenLs (Gruppe long NOT NULL, Kunde long NOT NULL)");
    v.execute("create index KGruppenLsGruppe on KGruppenLs (Gruppe)");
    v.execute("create index KGruppenLsKunde on KGruppenLs (Kunde)");
    v.execute("create table HeizungsTyp (TID INTEGER PRIMARY KEY AUTOINCREMENT, TypBeschreibung Text(50) COLLATE NOCASE)");
    v.execute("create table SteuerungsTyp (SID INTEGER PRIMARY KEY AUTOINCREMENT, SteuerungsName Text(50) COLLATE NOCASE)");
    v.execute("create table Vertragspartner (FID INTEGER PRIMARY KEY AUTOINCREMENT, FirmenName Text(50) COLLATE NOCASE)");
    v.execute("create table Monate (MID INTEGER PRIMARY KEY AUTOINCREMENT, Monat Text(10) COLLATE NOCASE)");
    v.execute("create table Heizenergiemodelle (PID INTEGER PRIMARY KEY AUTOINCREMENT, PModellname Text(50) COLLATE NOCASE)");
    v.execute(
        "create table Lademodelle (MID INTEGER PRIMARY KEY AUTOINCREMENT, ModellName Text(50) COLLATE NOCASE, "
        "ParameterListe Text(255) COLLATE NOCASE)");
    v.execute("create table WetterPunkte (OID INTEGER PRIMARY KEY AUTOINCREMENT, OrtsName Text(50) COLLATE NOCASE)");
    v.execute(Datenbankarbeit::prognoseTabellenSql("Prognose"));

    // Lookup rows. Heating types 1 to 4 are storage heatings (2 splits its
    // energy 30/70 between second and main release); the upgrade adds 5 to 13.
    for (const char* typ : {"Nachtspeicherheizung", "Nachtspeicherheizung mit Tagnachladung",
                            "Fußbodenspeicherheizungen", "Zentralspeicherheizung"})
        v.execute("insert into HeizungsTyp (TypBeschreibung) values (?)", {db::Wert(typ)});
    // Control types 1 forward, 2 backward, 3 split.
    for (const char* s : {"vorwärts", "rückwärts", "geteilt"})
        v.execute("insert into SteuerungsTyp (SteuerungsName) values (?)", {db::Wert(s)});
    for (const char* m : {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
                          "Oktober", "November", "Dezember"})
        v.execute("insert into Monate (Monat) values (?)", {db::Wert(m)});
    for (const char* p : {"Eingabe", "5171-Modell", "Ypr/Qal Temperatur-Modell"})
        v.execute("insert into Heizenergiemodelle (PModellname) values (?)", {db::Wert(p)});

    // Settings table of the older layout, holding the default form factors.
    v.execute(
        "create table Formfaktoren (\"Index\" long, F1 int, F2 int, F3 int, F4 int, F5 int, F6 int, "
        "F3S bit, F4S bit, F5S bit, F6S bit)");
    v.execute("insert into Formfaktoren values (1, 50, 70, 7, 2, 10, 10, True, True, True, True)");
    t.commit();
}

void erzeugeDatenordner(const std::string& ordnerText, const std::vector<DatenordnerSchritt>& schritte) {
    if (gDBVerbindung.isOpen())
        throw Fehler(kDateiInBenutzung, "Die Datenbankverbindung ist noch offen.", "erzeugeDatenordner");
    fs::path ordner(ordnerText);
    fs::path datei = ordner / "data.ypr";
    if (fs::exists(datei))
        throw Fehler(58, "Die Datei " + datei.string() + " existiert bereits.", "erzeugeDatenordner");
    fs::create_directories(ordner);
    fs::create_directories(ordner / "Prognosen");
    fs::create_directories(ordner / "Lademodelle");

    // The upgrade takes the old settings into the program's variables; they
    // are given back afterwards.
    auto f1 = gF1, f2 = gF2, f4 = gF4Viertelstunden, f5 = gF5, f6 = gF6;
    auto s3 = gF3S, s4 = gF4S, s5 = gF5S, s6 = gF6S;
    auto gibZurueck = [&] {
        gF1 = f1, gF2 = f2, gF4Viertelstunden = f4, gF5 = f5, gF6 = f6;
        gF3S = s3, gF4S = s4, gF5S = s5, gF6S = s6;
    };
    try {
        db::Verbindung::legeDateiAn(datei.string());
        gDBVerbindung.open(datei.string());
        legeAuslieferungsTabellenAn(gDBVerbindung);
        Datenbankarbeit::aktualisiereDatenbankSchema();
        gibZurueck();
        std::string mitTrenner = ordner.string();
        if (mitTrenner.empty() || mitTrenner.back() != static_cast<char>(fs::path::preferred_separator))
            mitTrenner += static_cast<char>(fs::path::preferred_separator);
        for (const auto& schritt : schritte) schritt(gDBVerbindung, mitTrenner);
        gDBVerbindung.close();
    } catch (...) {
        gibZurueck();
        gDBVerbindung.close();
        throw;
    }
}

} // namespace tembra
