// The recorded runs on a small database: list entries, customers of a run,
// the two deletions, and the repeat with engine doubles that record what
// the run would have seen.
#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Lauf.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Fortschritt.h"
#include "platform/ui/SkriptDialoge.h"
#include "shell/Laufverlauf.h"
#include "shell/Optionen.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tembra;
using namespace tembra::shell;
namespace fs = std::filesystem;

namespace {

// A run key as the recorder writes it.
double schluessel(int j, int m, int t, int h, int mi, int s) {
    return *konv::lesePunktZahl(Datenbankarbeit::laufSchluesselText(konv::tagNummer(j, m, t) + konv::zeitWert(h, mi, s)));
}

long zahl(const std::string& sql) {
    db::Recordset r(gDBVerbindung, sql);
    return r.field(0).alsLong();
}

// What a started run saw.
struct Gesehen {
    IDListe ids;
    double first = 0, last = 0;
    std::string datei;
    bool wiederholung = false;
    double wiederholungsDatum = 0;
    uint8_t f1 = 0;
    int hebAlg = -1;
    bool lpg = false, tm = false, tmAe = false, ergZeil = false;
    int32_t maxErgebnisse = 0;
    std::string jahresHeizEBedarf; // of the first customer, as the engine reads it
    float fortschrittSchritte = 0;
    bool fortschrittSichtbar = false, abbrechenSichtbar = false;
};

class Laufverlauf : public ::testing::Test {
protected:
    void SetUp() override {
        setzeProgrammzustandZurueck();
        setzeFormfaktorenZurueck();
        setzeDatenbankarbeitZurueck();
        ordner_ = std::make_unique<test::TestDatenordner>("verlauf");
        gDBVerbindung.open(ordner_->datenbank());
        Datenbankarbeit::leseFormfaktoren(0);
        skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        waechter_ = std::make_unique<ui::DialogeWaechter>(skript);
        vorher_ = wiederholungslaeufe();
        wiederholungslaeufe().kunden = [this](const IDListe& k, double f, double l, const std::string& d) {
            sieh(k, f, l, d);
        };
        wiederholungslaeufe().gruppen = [this](const IDListe& g, double& f, double& l) { sieh(g, f, l, "<gruppe>"); };
    }
    void TearDown() override {
        wiederholungslaeufe() = vorher_;
        ui::dialoge().entladePrognoseFortschritt();
        waechter_.reset();
        setzeDatenbankarbeitZurueck();
        setzeProgrammzustandZurueck();
        setzeFormfaktorenZurueck();
        ordner_.reset();
    }

    void sieh(const IDListe& ids, double f, double l, const std::string& d) {
        Gesehen g;
        g.ids = ids, g.first = f, g.last = l, g.datei = d;
        g.wiederholung = gWiederholung, g.wiederholungsDatum = gWiederholungsDatum;
        g.f1 = gF1;
        g.hebAlg = gibOptionTProg();
        g.lpg = gOptionen.mnuOptLPG.Checked, g.tm = gOptionen.mnuOptTM.Checked, g.tmAe = gOptionen.mnuOptTMAe.Checked;
        g.ergZeil = gOptionen.mnuOptErgZeil.Checked;
        g.maxErgebnisse = gMaxErgebnisse;
        if (d != "<gruppe>" && ids.size() > 1) g.jahresHeizEBedarf = Datenbankarbeit::gibKundenFeld("JahresHeizEBedarf", ids[1]);
        if (ui::dialoge().prognoseFortschrittGeladen()) {
            const auto& p = ui::frmPrognoseFortschritt();
            g.fortschrittSchritte = p.schritte(), g.fortschrittSichtbar = p.sichtbar();
            g.abbrechenSichtbar = p.abbrechenSichtbar();
        }
        gesehen.push_back(g);
        if (werfen) throw Fehler(3021, "Kein aktueller Datensatz.", "test");
    }

    int32_t kunde(const std::string& vorname, const std::string& nachname, double jahr) {
        gDBVerbindung.execute("insert into Kunden (Vorname, Nachname, JahresHeizEBedarf, JVBWert) values (?,?,?,?)",
                              {db::Wert(vorname), db::Wert(nachname), db::Wert(jahr), db::Wert(3000)});
        return static_cast<int32_t>(gDBVerbindung.letzteId());
    }
    int32_t gruppe(const std::string& name, const std::vector<int32_t>& mitglieder) {
        gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values (?, False)", {db::Wert(name)});
        const auto gid = static_cast<int32_t>(gDBVerbindung.letzteId());
        for (int32_t k : mitglieder)
            gDBVerbindung.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(gid), db::Wert(k)});
        return gid;
    }
    // A recorded run: Verlauf row, detail rows (recorded annual demand) and,
    // unless told not to, a snapshot of the current settings with F1 = f1.
    void lauf(double key, int32_t kgr, const std::vector<std::pair<int32_t, double>>& kunden, double von, double bis,
              int quit, int generator, int heb, bool mitSatz = true, int f1 = 77) {
        const std::string k = Datenbankarbeit::laufSchluesselText(key);
        gDBVerbindung.execute("insert into Verlauf values (" + k + "," + std::to_string(kgr) + "," +
                              std::to_string(kunden.size()) + ",?,?," + std::to_string(quit) + "," +
                              std::to_string(generator) + "," + std::to_string(heb) + ")",
                              {db::Wert::datum(von), db::Wert::datum(bis)});
        for (auto [kid, jahr] : kunden)
            gDBVerbindung.execute("insert into VerlaufDetail values (?,?,?,?)",
                                  {db::Wert::datum(key), db::Wert(kid), db::Wert(jahr), db::Wert(1234)});
        if (mitSatz) {
            gDBVerbindung.execute("create temp table satz as select * from Formfaktoren where FFIdx=1");
            gDBVerbindung.execute("update satz set FFIdx=" + k + ", F1=" + std::to_string(f1));
            gDBVerbindung.execute("insert into Formfaktoren select * from satz");
            gDBVerbindung.execute("drop table satz");
        }
    }
    std::vector<std::string> eintraege() {
        db::Recordset r(gDBVerbindung, kLaufAbfrage);
        return laufEintraege(r);
    }
    // The options before a repeat, and a check that they are back.
    struct Optionen {
        int heb;
        bool lpg, tm, tmAe, ergZeil;
    };
    void setze(const Optionen& o) {
        mnuOptHEBAlg_Click(static_cast<int16_t>(o.heb));
        gOptionen.mnuOptLPG.Checked = o.lpg;
        gOptionen.mnuOptTM.Checked = o.tm;
        gOptionen.mnuOptTMAe.Checked = o.tmAe;
        setzeErgebnisseZeilenweise(o.ergZeil);
    }
    void erwarteZurueck(const Optionen& o, const std::string& wo) {
        EXPECT_EQ(gibOptionTProg(), o.heb) << wo;
        EXPECT_EQ(gOptionen.mnuOptLPG.Checked, o.lpg) << wo;
        EXPECT_EQ(gOptionen.mnuOptTM.Checked, o.tm) << wo;
        EXPECT_EQ(gOptionen.mnuOptTMAe.Checked, o.tmAe) << wo;
        EXPECT_EQ(gOptionen.mnuOptErgZeil.Checked, o.ergZeil) << wo;
        EXPECT_EQ(gMaxErgebnisse, o.ergZeil ? 65530 : 254) << wo;
        EXPECT_FALSE(gWiederholung) << wo;
        EXPECT_EQ(gWiederholungsDatum, 0) << wo;
        EXPECT_EQ(gF1, 50) << wo; // row 1
    }

    ui::SkriptDialoge skript;
    std::vector<Gesehen> gesehen;
    bool werfen = false;
    const double tag_ = konv::tagNummer(2025, 1, 10);

private:
    std::unique_ptr<test::TestDatenordner> ordner_;
    std::unique_ptr<ui::DialogeWaechter> waechter_;
    Wiederholungslaeufe vorher_;
};

} // namespace

TEST_F(Laufverlauf, EntriesOfTheRecordedRuns) {
    const int32_t a = kunde("Anna", "Alt", 10), b = kunde("Bert", "Berg", 11);
    const int32_t g = gruppe("Nordgruppe", {a, b});
    struct Fall {
        double key;
        int32_t kgr;
        int kunden; // how many of a, b
        int quit, generator, heb;
        const char* text;
    } faelle[] = {
        {schluessel(2025, 2, 1, 0, 0, 0), 0, 1, 9, 0, 0, "01.02.2025 00:00:00 - 1 Kunde -  Prognose: 10.01.25-20.01.25"},
        {schluessel(2025, 2, 1, 8, 5, 9), 0, 2, 9, 0, 1,
         "01.02.2025 08:05:09 - 2 Kunden -  Prognose: 10.01.25-20.01.25~Energiebedarf manuell~"},
        {schluessel(2025, 2, 2, 9, 0, 0), 0, 0, 0, 2, 2,
         "02.02.2025 09:00:00 - 0 Kunde -  Prognose: 10.01.25-20.01.25~Energiebedarf 5171~ (unvollendet, Absturz?)"},
        {schluessel(2025, 2, 3, 10, 0, 0), g, 2, 1, 1, 3,
         "03.02.2025 10:00:00 - 2 Kunden aus Nordgruppe -  Lastprofil generiert~Energiebedarf nach Ypr/Qal~ "
         "(vom Nutzer abgebrochen)"},
        {schluessel(2025, 2, 4, 23, 59, 59), 999, 1, 9, 0, 7, "04.02.2025 23:59:59 - 1 Kunde aus  -  Prognose: 10.01.25-20.01.25"},
    };
    for (const auto& f : faelle) {
        std::vector<std::pair<int32_t, double>> k;
        if (f.kunden >= 1) k.push_back({a, 10});
        if (f.kunden >= 2) k.push_back({b, 11});
        lauf(f.key, f.kgr, k, tag_, tag_ + 10, f.quit, f.generator, f.heb);
    }
    const auto e = eintraege();
    ASSERT_EQ(e.size(), std::size(faelle));
    for (std::size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i], faelle[i].text);
        EXPECT_EQ(laufSchluesselVonEintrag(e[i]), faelle[i].key) << e[i];
    }
}

TEST_F(Laufverlauf, CustomersOfARunMissingOnlyWithoutTheirRow) {
    const int32_t a = kunde("Anna", "Alt", 10), ohne = kunde("Otto", "", 11), weg = kunde("Wilma", "Weg", 12);
    gDBVerbindung.execute("delete from Kunden where KID=" + std::to_string(weg));
    const double key = schluessel(2025, 3, 1, 0, 0, 0);
    lauf(key, 0, {{a, 10}, {ohne, 11}, {weg, 12}}, tag_, tag_ + 3, 9, 0, 0);
    const auto k = laufKunden(key);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].text, std::to_string(a) + " - Alt, Anna");
    EXPECT_FALSE(k[0].fehlt);
    EXPECT_EQ(k[1].text, std::to_string(ohne) + " - , Otto");
    EXPECT_FALSE(k[1].fehlt);
    EXPECT_EQ(k[2].text, "fehlt: " + std::to_string(weg));
    EXPECT_TRUE(k[2].fehlt);
    EXPECT_TRUE(laufKunden(schluessel(2025, 3, 1, 0, 0, 1)).empty());
}

TEST_F(Laufverlauf, DeletingOneRunTakesExactlyItsRows) {
    const int32_t a = kunde("Anna", "Alt", 10);
    const double mitternacht = schluessel(2025, 3, 1, 0, 0, 0), spaeter = schluessel(2025, 3, 1, 0, 0, 1);
    lauf(mitternacht, 0, {{a, 10}}, tag_, tag_ + 3, 9, 0, 0);
    lauf(spaeter, 0, {{a, 10}}, tag_, tag_ + 3, 9, 0, 0);
    const auto e = eintraege();
    loescheLauf(*laufSchluesselVonEintrag(e[0]));
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
    EXPECT_EQ(zahl("select count(*) from VerlaufDetail"), 1);
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 2);
    EXPECT_EQ(zahl("select count(*) from Formfaktoren where FFIdx=1"), 1);
    EXPECT_EQ(eintraege(), std::vector<std::string>{e[1]});
    EXPECT_EQ(laufSchluesselVonEintrag(eintraege()[0]), spaeter);
}

TEST_F(Laufverlauf, DeletingAllKeepsTheCurrentSettings) {
    const int32_t a = kunde("Anna", "Alt", 10);
    lauf(schluessel(2025, 3, 1, 0, 0, 0), 0, {{a, 10}}, tag_, tag_ + 3, 9, 0, 0);
    lauf(schluessel(2025, 3, 2, 5, 0, 0), 0, {{a, 10}}, tag_, tag_ + 3, 9, 0, 0);
    loescheAlleLaeufe();
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 0);
    EXPECT_EQ(zahl("select count(*) from VerlaufDetail"), 0);
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 1);
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 50);
}

TEST_F(Laufverlauf, RepeatOfACustomerRunWithTheRunsOptionsAndValues) {
    const int32_t a = kunde("Anna", "Alt", 10), b = kunde("Bert", "Berg", 11);
    struct Fall {
        const char* name;
        int tage, generator, heb;
        Optionen vorher;
        int hebWaehrend;
        bool lpg, tm, tmAe, ergZeil;
    } faelle[] = {
        {"plain", 10, 0, 0, {2, false, false, false, false}, 0, false, false, true, false},
        {"300 days, TM, 5171", 300, 2, 2, {0, false, false, false, false}, 2, false, true, false, true},
        {"generator from TM", 81, 1, 3, {1, false, true, false, true}, 3, true, false, true, true},
        {"unknown mode", 5, 7, 1, {3, true, false, true, false}, 1, false, false, true, false},
    };
    int n = 0;
    for (const auto& f : faelle) {
        const double key = schluessel(2025, 4, 1, 0, 0, n++);
        lauf(key, 0, {{b, 17.5}, {a, 10}}, tag_, tag_ + f.tage, 1, f.generator, f.heb);
        setze(f.vorher);
        gesehen.clear();
        ASSERT_TRUE(wiederholeLauf(key)) << f.name;
        ASSERT_EQ(gesehen.size(), 1u) << f.name;
        const Gesehen& g = gesehen[0];
        EXPECT_EQ(g.ids, (IDListe{2, b, a})) << f.name;
        EXPECT_EQ(g.first, tag_) << f.name;
        EXPECT_EQ(g.last, tag_ + f.tage) << f.name;
        EXPECT_EQ(g.datei, "") << f.name;
        EXPECT_TRUE(g.wiederholung) << f.name;
        EXPECT_EQ(g.wiederholungsDatum, key) << f.name;
        EXPECT_EQ(g.f1, 77) << f.name;
        EXPECT_EQ(g.jahresHeizEBedarf, "17,5") << f.name;
        EXPECT_EQ(g.hebAlg, f.hebWaehrend) << f.name;
        EXPECT_EQ(g.lpg, f.lpg) << f.name;
        EXPECT_EQ(g.tm, f.tm) << f.name;
        EXPECT_EQ(g.tmAe, f.tmAe) << f.name;
        EXPECT_EQ(g.ergZeil, f.ergZeil) << f.name;
        EXPECT_EQ(g.maxErgebnisse, f.ergZeil ? 65530 : 254) << f.name;
        erwarteZurueck(f.vorher, f.name);
        // The repeat records nothing and leaves the run's end state.
        EXPECT_EQ(zahl("select QuitCode from Verlauf where Datum=" + Datenbankarbeit::laufSchluesselText(key)), 1);
    }
    EXPECT_TRUE(skript.meldungsTexte().empty());
}

TEST_F(Laufverlauf, RepeatOfAGroupRunShowsTheProgressWithCancel) {
    const int32_t a = kunde("Anna", "Alt", 10), b = kunde("Bert", "Berg", 11);
    const int32_t g = gruppe("Nordgruppe", {a, b});
    const double key = schluessel(2025, 5, 1, 12, 0, 0);
    lauf(key, g, {{a, 10}, {b, 11}}, tag_, tag_ + 4, 9, 0, 0);
    ASSERT_TRUE(wiederholeLauf(key));
    ASSERT_EQ(gesehen.size(), 1u);
    EXPECT_EQ(gesehen[0].ids, (IDListe{1, g}));
    EXPECT_EQ(gesehen[0].first, tag_);
    EXPECT_EQ(gesehen[0].last, tag_ + 4);
    EXPECT_TRUE(gesehen[0].wiederholung);
    EXPECT_EQ(gesehen[0].f1, 77);
    EXPECT_EQ(gesehen[0].fortschrittSchritte, (4 + 2) * (1 + 2));
    EXPECT_TRUE(gesehen[0].fortschrittSichtbar);
    EXPECT_TRUE(gesehen[0].abbrechenSichtbar);
    EXPECT_FALSE(ui::dialoge().prognoseFortschrittGeladen());
    erwarteZurueck({0, false, false, false, false}, "group");

    // A member removed since the run is simply not part of the group any more.
    gDBVerbindung.execute("delete from KGruppenLs where Kunde=" + std::to_string(b));
    gesehen.clear();
    EXPECT_TRUE(wiederholeLauf(key));
    EXPECT_EQ(gesehen.size(), 1u);
}

TEST_F(Laufverlauf, RepeatRefusedBeforeAnythingChanges) {
    const int32_t a = kunde("Anna", "Alt", 10), b = kunde("Bert", "Berg", 11);
    const int32_t g = gruppe("Nordgruppe", {a});
    const double ohneSatz = schluessel(2025, 6, 1, 0, 0, 0), gruppenLauf = schluessel(2025, 6, 2, 0, 0, 0);
    lauf(ohneSatz, 0, {{a, 10}}, tag_, tag_ + 3, 9, 2, 3, false);
    lauf(gruppenLauf, g, {{a, 10}}, tag_, tag_ + 300, 9, 1, 2);
    gDBVerbindung.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(g), db::Wert(b)});
    const Optionen vorher{1, false, false, true, false};
    struct Fall {
        const char* name;
        double key;
        bool laufAktiv;
        std::string meldung;
    } faelle[] = {
        {"missing snapshot", ohneSatz, false,
         "Die Formfaktoren dieses Laufs fehlen in der Datenbank.\r\nDer Lauf kann nicht wiederholt werden."},
        {"member joined later", gruppenLauf, false,
         "Zur Gruppe sind nach diesem Lauf Kunden hinzugekommen (" + std::to_string(b) +
             ").\r\nFür sie sind keine Werte des Laufs gespeichert; der Lauf kann nicht wiederholt werden."},
        {"another run under way", gruppenLauf, true, "Es läuft bereits eine Prognose. Bitte warten Sie, bis sie beendet ist."},
        {"run deleted", schluessel(2025, 6, 3, 0, 0, 0), false, "Dieser Lauf ist nicht mehr gespeichert."},
    };
    for (const auto& f : faelle) {
        setze(vorher);
        skript.leere();
        gesehen.clear();
        std::optional<lauf::EinLauf> anderer;
        if (f.laufAktiv) anderer.emplace();
        EXPECT_FALSE(wiederholeLauf(f.key)) << f.name;
        EXPECT_TRUE(gesehen.empty()) << f.name;
        EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{f.meldung}) << f.name;
        erwarteZurueck(vorher, f.name);
        EXPECT_FALSE(ui::dialoge().prognoseFortschrittGeladen()) << f.name;
    }
}

TEST_F(Laufverlauf, OptionsAndSettingsBackAfterAFailingRun) {
    const int32_t a = kunde("Anna", "Alt", 10);
    const int32_t g = gruppe("Nordgruppe", {a});
    const double kundenLauf = schluessel(2025, 7, 1, 0, 0, 0), gruppenLauf = schluessel(2025, 7, 1, 0, 0, 1),
                 leererSatz = schluessel(2025, 7, 1, 0, 0, 2);
    lauf(kundenLauf, 0, {{a, 10}}, tag_, tag_ + 300, 9, 2, 3);
    lauf(gruppenLauf, g, {{a, 10}}, tag_, tag_ + 300, 9, 1, 1);
    lauf(leererSatz, 0, {{a, 10}}, tag_, tag_ + 3, 9, 2, 3);
    gDBVerbindung.execute("update Formfaktoren set COP=null where FFIdx=" + Datenbankarbeit::laufSchluesselText(leererSatz));
    const Optionen vorher{0, false, false, false, false};
    for (double key : {kundenLauf, gruppenLauf, leererSatz}) {
        setze(vorher);
        werfen = key != leererSatz;
        EXPECT_ANY_THROW(wiederholeLauf(key));
        erwarteZurueck(vorher, std::to_string(key));
        EXPECT_FALSE(ui::dialoge().prognoseFortschrittGeladen());
    }
    EXPECT_EQ(gesehen.size(), 2u); // the unreadable snapshot starts no run
    // The next run is an ordinary one again.
    werfen = false;
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("JahresHeizEBedarf", a), "10");
}
