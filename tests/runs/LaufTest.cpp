// Forecast runs end to end on a small data folder built in code: customer
// lists, groups, schedule continuation, generator mode, cancel and the
// faults the runs must not have.
#include "Laufdaten.h"

#include "engine/PrognoseMachen.h"
#include "engine/Prognosen.h"
#include "engine/Prognoselauf.h"
#include "engine/LaufDaten.h"
#include "engine/Lauf.h"
#include "platform/db/DbFehler.h"
#include "platform/ui/SkriptDialoge.h"
#include "results/Excelarbeit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace tembra;
using laufdaten::liste;
namespace fs = std::filesystem;

namespace {

const double kErster = konv::tagNummer(2004, 1, 5);

// Dialogs that can click "Abbrechen" or do something else at the n-th yield
// of a run.
class Dialoge : public ui::SkriptDialoge {
public:
    Dialoge() { setzeBeiLeererWarteschlange(BeiLeererWarteschlange::Standardantwort); }
    void ereignisseVerarbeiten() override {
        ++pausen;
        if (beiPause && pausen == ausloesen) beiPause();
        if (beiJederPause) beiJederPause();
    }
    long pausen = 0;
    long ausloesen = -1;
    std::function<void()> beiPause;
    std::function<void()> beiJederPause;
};

double zahl(const std::string& sql) {
    db::Recordset rs(gDBVerbindung, sql);
    return rs.eof() || rs.isNull(0) ? 0 : rs.field(0).alsDouble();
}
std::string tag(double d) { return std::to_string(static_cast<long>(d)); }

class LaufTest : public ::testing::Test {
protected:
    LaufTest() : daten_(kErster) {}
    void SetUp() override {
        waechter_ = std::make_unique<ui::DialogeWaechter>(dialoge_);
        gF4S = gF5S = gF6S = true;
        // Every heating type: storage (1), split storage (2), controlled
        // electric heating (5), heat pumps with (6) and without (7) an
        // additional heater.
        k1_ = daten_.kunde({1, 12, 1, "Speicher_Fest", 2});
        k2_ = daten_.kunde({2, 10, 2, "Speicher_TM", 3});
        k3_ = daten_.kunde({5, 15, 1, "GEH_Direkt", 2});
        k4_ = daten_.kunde({7, 8, 1, "WP_Standard", 3});
        k5_ = daten_.kunde({6, 9, 3, "WP_Sperren", 3});
        k6_ = daten_.kunde({1, 11, 3, "Speicher_Wind", 3});
        gA_ = daten_.gruppe("Gruppe A", {k1_, k2_, k3_}, false);
        gB_ = daten_.gruppe("Fahrplan B", {k1_, k4_, k5_}, true);
    }
    void TearDown() override { waechter_.reset(); }

    // The day's sums straight from the stored rows.
    std::array<double, 96> summen(int32_t gid, double d) {
        std::array<double, 96> s{};
        std::string spalten;
        for (int k = 1; k <= 96; ++k) spalten += std::string(k > 1 ? "," : "") + "sum(p" + (k < 10 ? "0" : "") + std::to_string(k) + ")";
        db::Recordset rs(gDBVerbindung, "select " + spalten + " from Prognose where gid=" + std::to_string(gid) +
                                            " and Datum=" + tag(d));
        for (int k = 0; k < 96; ++k) s[static_cast<size_t>(k)] = rs.isNull(k) ? 0 : rs.field(k).alsDouble();
        return s;
    }
    xl::MappeRef oeffne(const std::string& name) { return daten_.app->oeffne(gPrognosePfad + name); }
    // The open workbooks that are not load models: a run's result or
    // schedule workbook left open.
    int offeneErgebnismappen() {
        int n = 0;
        for (int i = 1; i <= daten_.app->anzahlMappen(); ++i)
            if (daten_.app->mappe(i)->pfad().find("/Lademodelle/") == std::string::npos) ++n;
        return n;
    }
    long doppelteZeilen() {
        return static_cast<long>(zahl("select count(*) from (select kid,gid,Datum from Prognose group by kid,gid,Datum having count(*)>1)"));
    }

    laufdaten::Datenordner daten_;
    Dialoge dialoge_;
    std::unique_ptr<ui::DialogeWaechter> waechter_;
    int32_t k1_, k2_, k3_, k4_, k5_, k6_, gA_, gB_;
};

TEST_F(LaufTest, KundenlisteMitGegebenenTagen) {
    const double letzter = kErster + 4;
    Prognosen::starteKundenPrognose(liste({k1_, k2_, k3_, k4_, k5_, k6_}), kErster, letzter, "");

    // One row per customer from the lead day to the day after the last.
    for (int32_t k : {k1_, k2_, k3_, k4_, k5_, k6_}) {
        EXPECT_EQ(zahl("select count(*) from Prognose where gid=0 and kid=" + std::to_string(k)), 7) << k;
        EXPECT_GT(zahl("select sum(p01+p20+p40+p60+p80+p96) from Prognose where gid=0 and kid=" + std::to_string(k) +
                       " and Datum=" + tag(kErster + 1)), 0) << k;
    }
    // The day after the last holds only the spill-over into its morning.
    EXPECT_EQ(zahl("select sum(p49+p60+p96) from Prognose where Datum=" + tag(letzter + 1)), 0);
    EXPECT_EQ(doppelteZeilen(), 0);

    db::Recordset v(gDBVerbindung, "select KGrId,KCount,PBegin,PEnd,QuitCode from Verlauf");
    ASSERT_EQ(v.recordCount(), 1);
    EXPECT_EQ(v.field("KGrId").alsLong(), 0);
    EXPECT_EQ(v.field("KCount").alsLong(), 6);
    EXPECT_EQ(v.field("PBegin").alsDouble(), kErster);
    EXPECT_EQ(v.field("PEnd").alsDouble(), letzter);
    EXPECT_EQ(v.field("QuitCode").alsLong(), 9);
    EXPECT_EQ(zahl("select count(*) from VerlaufDetail"), 6);

    EXPECT_EQ(dialoge_.meldungsTexte().back(), "Prognose in " + gPrognosePfad + "OrientierungsPrognose.xlsx gespeichert.");
    EXPECT_FALSE(fs::exists(Excelarbeit::tempDateiPfad()));
    auto m = oeffne("OrientierungsPrognose.xlsx");
    auto d = m->blatt(1);
    EXPECT_EQ(d->wert(2, 1).text(), "00:00-00:15");
    for (int t = 0; t <= 4; ++t) {
        EXPECT_DOUBLE_EQ(d->wert(1, 2 + t).zahl(), kErster + t);
        auto s = summen(0, kErster + t);
        for (int q : {0, 30, 60, 95}) EXPECT_NEAR(d->wert(2 + q, 2 + t).zahl(), s[static_cast<size_t>(q)], 1e-3) << t << " " << q;
    }
    EXPECT_TRUE(d->wert(1, 7).istLeer());
    auto info = m->blatt(2);
    EXPECT_EQ(info->wert(2, 3).text(), " " + std::to_string(k1_) + " " + std::to_string(k2_) + " " + std::to_string(k3_) +
                                           " " + std::to_string(k4_) + " " + std::to_string(k5_) + " " + std::to_string(k6_));
    EXPECT_EQ(info->wert(4, 1).text(), "05.01.2004");
    EXPECT_EQ(info->wert(4, 3).text(), "09.01.2004");
}

// What the lower layers report while a run computes goes to the message
// sheet of that run's workbook, from B6 on in each run: the weather data
// begin on the second day before the first day (as continuous operation
// needs them), so the lead day and the first day have no four-day
// equivalent.
TEST_F(LaufTest, MeldungszeilenGehenInDieMappeDesLaufs) {
    gDBVerbindung.execute("delete from Nord where Datum<" + tag(kErster - 2));
    const std::string ersatz = " keine aquivalente Tagesmitteltemperatur, Tagesmittel verwendet";
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        dialoge_.leere();
        Prognosen::starteKundenPrognose(liste({k2_}), kErster, kErster + 2, "");
        EXPECT_EQ(dialoge_.meldungsTexte(),
                  std::vector<std::string>{"Prognose in " + gPrognosePfad + "OrientierungsPrognose.xlsx gespeichert."});
        auto info = oeffne("OrientierungsPrognose.xlsx")->blatt(2);
        EXPECT_EQ(info->wert(6, 2).text(), "am " + konv::datumText(kErster - 1) + ersatz);
        EXPECT_EQ(info->wert(7, 2).text(), "am " + konv::datumText(kErster) + ersatz);
        EXPECT_TRUE(info->wert(8, 2).istLeer());
        info->mappe()->schliessen(false);
    }
    EXPECT_EQ(offeneErgebnismappen(), 0);
}

TEST_F(LaufTest, KundenlisteFragtDieTageUndBegrenzt) {
    // Weather ends on 20.01.2004: the asked range is cut there (Q2).
    daten_.loescheWetterAb(konv::tagNummer(2004, 1, 21));
    dialoge_.antworteEingabe("05.01.2004").antworteEingabe("30.01.2004").antworte(ui::Antwort::OK);
    Prognosen::starteKundenPrognose(liste({k2_}), 0, 0, "");
    auto fragen = dialoge_.aufrufe(ui::AufrufArt::Meldung);
    ASSERT_GE(fragen.size(), 1u);
    EXPECT_EQ(fragen[0].titel, "Prognosezeitraum nicht vollständig möglich!");
    EXPECT_EQ(fragen[0].text, "Für 1 Kunden wird eine Prognose angefertigt.\r\nDer von Ihnen gewünschte Prognosezeitraum "
                              "ist nicht ausführbar!\r\nDer mögliche Zeitraum umfasst den 05.01.2004 bis 20.01.2004\r\n\r\n"
                              "Trotzdem Ausführen?");
    EXPECT_EQ(zahl("select PEnd from Verlauf"), konv::tagNummer(2004, 1, 20));
    auto d = oeffne("OrientierungsPrognose.xlsx")->blatt(1);
    EXPECT_DOUBLE_EQ(d->wert(1, 17).zahl(), konv::tagNummer(2004, 1, 20));
    EXPECT_TRUE(d->wert(1, 18).istLeer());

    // No date: nothing happens.
    dialoge_.leere();
    dialoge_.brecheEingabeAb();
    Prognosen::starteKundenPrognose(liste({k2_}), 0, 0, "");
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
}

TEST_F(LaufTest, TageFragenUndBegrenzen) {
    struct Fall { std::string beginn, ende; bool ok; double first, last; };
    for (const Fall& f : {Fall{"1.1.2004", "1.1.2005", true, konv::tagNummer(2004, 1, 1), konv::tagNummer(2004, 9, 11)},
                          Fall{"10.01.2004", "05.01.2004", true, konv::tagNummer(2004, 1, 10), konv::tagNummer(2004, 1, 10)},
                          Fall{"", "05.01.2004", false, 0, 0}, Fall{"05.01.2004", "morgen", false, 0, 0}}) {
        dialoge_.leere();
        dialoge_.antworteEingabe(f.beginn);
        if (!f.beginn.empty()) dialoge_.antworteEingabe(f.ende);
        double first = 0, last = 0;
        EXPECT_EQ(lauf::frageTage(first, last), f.ok) << f.beginn << " " << f.ende;
        if (!f.ok) continue;
        EXPECT_EQ(first, f.first);
        EXPECT_EQ(last, f.last);
        EXPECT_EQ(dialoge_.aufrufe(ui::AufrufArt::Eingabe)[0].text, "Beginn des Prognosezeitraumes?");
        EXPECT_EQ(dialoge_.aufrufe(ui::AufrufArt::Eingabe)[1].text, "Ende des Prognosezeitraumes?");
    }
    EXPECT_EQ(lauf::frageQ3(2, kErster, kErster + 1),
              "Für 2 Kunden wird eine Prognose angefertigt.\r\nDiese wird den Zeitraum von 05.01.2004 bis 06.01.2004 "
              "umfassen.\r\n\r\n ");
    EXPECT_EQ(lauf::extraktName("LPG3.xlsx"), "LPG3_5K.xlsx");
    EXPECT_EQ(lauf::extraktName("/tmp/Job.xls"), "/tmp/Job_5K.xlsx");
}

TEST_F(LaufTest, Gruppenlauf) {
    double first = kErster, last = kErster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    auto fragen = dialoge_.aufrufe(ui::AufrufArt::Meldung);
    EXPECT_EQ(fragen[0].titel, "Prognose ausführen?");
    EXPECT_EQ(fragen[0].text, "Für 3 Kunden  aus Gruppe A wird eine Prognose angefertigt.\r\nDiese wird den Zeitraum von "
                              "05.01.2004 bis 07.01.2004 umfassen.\r\n\r\nSind Sie damit einverstanden?");
    EXPECT_EQ(zahl("select count(*) from Prognose where gid=" + std::to_string(gA_)), 3 * 5);
    EXPECT_EQ(zahl("select QuitCode from Verlauf where KGrId=" + std::to_string(gA_)), 9);
    EXPECT_FALSE(gOptionen.mnuOptErwPrognoseDat.Checked);
    auto d = oeffne("Gruppe A.xlsx")->blatt(1);
    auto s = summen(gA_, kErster + 2);
    EXPECT_NEAR(d->wert(2 + 80, 4).zahl(), s[80], 1e-3);
    EXPECT_DOUBLE_EQ(d->wert(1, 4).zahl(), kErster + 2);
    EXPECT_EQ(PrognoseMachen::zaehleGruppenKunden(liste({gA_, gB_})), 6);
    EXPECT_EQ(PrognoseMachen::zaehleGruppenKunden(liste({})), 0);
}

TEST_F(LaufTest, FahrplanWirdFortgesetzt) {
    double first = kErster, last = kErster + 3;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    const std::string name1 = "Fahrplan B 2004.01.08.xlsx";
    ASSERT_TRUE(fs::exists(gPrognosePfad + name1));
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gB_), "08.01.2004");
    auto gespeichert = summen(gB_, kErster + 1);
    auto vorher = summen(gB_, kErster + 3);

    first = kErster + 1;
    last = kErster + 6;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    const std::string name2 = "Fahrplan B 2004.01.11.xlsx";
    ASSERT_TRUE(fs::exists(gPrognosePfad + name2));
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gB_), "11.01.2004");
    EXPECT_EQ(doppelteZeilen(), 0);
    auto m = oeffne(name2);
    auto d = m->blatt(1);
    for (int r = 2; r <= 7; ++r) EXPECT_EQ(d->wert(r, 1).text(), konv::datumText(kErster + r - 1)) << r;
    EXPECT_TRUE(d->wert(8, 1).istLeer());
    // The stored days come back as they were; the continued days are new.
    for (int q : {0, 40, 95}) {
        EXPECT_NEAR(d->wert(2, 2 + q).zahl(), gespeichert[static_cast<size_t>(q)], 1e-3);
        EXPECT_NEAR(d->wert(4, 2 + q).zahl(), vorher[static_cast<size_t>(q)], 1e-3);
    }
    auto neu = summen(gB_, kErster + 5);
    EXPECT_NEAR(d->wert(6, 2 + 50).zahl(), neu[50], 1e-3);
    EXPECT_EQ(m->blatt(2)->wert(6, 2).text(),
              "bis zum 08.01.2004 liegen Fahrplandaten vor. Berechnet wird ab 09.01.2004");
    EXPECT_EQ(m->blatt(2)->wert(4, 1).text(), "06.01.2004");
    EXPECT_EQ(zahl("select count(*) from Verlauf where QuitCode=9 and KGrId=" + std::to_string(gB_)), 2);
}

TEST_F(LaufTest, GeneratorMitExtrakt) {
    gOptionen.mnuOptLPG.Checked = true;
    Prognosen::starteKundenPrognose(liste({k1_, k4_}), 0, 0, "LPG7.xlsx");
    EXPECT_EQ(gOptionen.mnuOptLPG.Tag, "LPG7.xlsx");
    auto d = oeffne("LPG7.xlsx")->blatt(1);
    EXPECT_EQ(d->wert(1, 2).text(), "-20°C");
    EXPECT_EQ(d->wert(1, 22).text(), "0°C");
    EXPECT_EQ(d->wert(1, 42).text(), "20°C");
    EXPECT_TRUE(d->wert(1, 43).istLeer());
    auto s = summen(0, 43);
    EXPECT_NEAR(d->wert(2 + 10, 22).zahl(), s[10], 1e-3);
    auto x = oeffne("LPG7_5K.xlsx")->blatt(1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(x->wert(1, 2 + i).text(), std::to_string(-20 + 5 * i) + "°C") << i;
    EXPECT_TRUE(x->wert(1, 11).istLeer());
    EXPECT_EQ(zahl("select Generator from Verlauf"), 1);
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 9);

    // A model with weather inputs is refused in generator mode.
    dialoge_.leere();
    Prognosen::starteKundenPrognose(liste({k2_}), 0, 0, "LPG8.xlsx");
    EXPECT_EQ(dialoge_.meldungsTexte().at(0),
              "Im aktuellen Modus können nur statische Lademodelle verwendet werden.\r\nDer Kunde mit der ID: " +
                  std::to_string(k2_) + " verwendet ein variables Lademodell.");
    EXPECT_FALSE(fs::exists(gPrognosePfad + "LPG8.xlsx"));
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
}

TEST_F(LaufTest, GeneratorGruppenWaehlenIhreDatei) {
    gOptionen.mnuOptLPG.Checked = true;
    std::ofstream(gPrognosePfad + "LPG1.xlsx") << "x";
    const int32_t g1 = daten_.gruppe("Eins", {k1_, k4_}, false);
    const int32_t g2 = daten_.gruppe("Zwei", {k4_}, false);
    dialoge_.antworteDatei(gPrognosePfad + "Erste.xlsx")
        .antworte(ui::Antwort::OK)
        .antworte(ui::Antwort::OK)
        .brecheDateiAb();
    double first = 0, last = 0;
    PrognoseMachen::starteGruppenPrognose(liste({g1, g2}), first, last);
    auto dateien = dialoge_.aufrufe(ui::AufrufArt::Datei);
    ASSERT_EQ(dateien.size(), 2u);
    EXPECT_EQ(dateien[0].datei.fileName, "LPG2.xlsx");
    EXPECT_EQ(dateien[1].datei.fileName, "LPG3.xlsx");
    for (const auto& a : dateien) {
        EXPECT_TRUE(a.datei.speichern);
        EXPECT_EQ(a.datei.filter, "Excel97/2k Arbeitsmappe|*.xlsx");
        EXPECT_EQ(a.datei.defaultExt, "xlsx");
        EXPECT_EQ(a.datei.flags, 8204);
        EXPECT_EQ(a.datei.initDir, gPrognosePfad);
    }
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 83);
    EXPECT_TRUE(fs::exists(gPrognosePfad + "Erste.xlsx"));
    EXPECT_TRUE(fs::exists(gPrognosePfad + "Erste_5K.xlsx"));
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
}

TEST_F(LaufTest, AbbrechenImGruppenlauf) {
    // The lead day and two days take 3 yields each; the click comes with
    // the first customer of the third day, which is still completed.
    dialoge_.ausloesen = 3 * 3 + 1;
    dialoge_.beiPause = [] { ui::frmPrognoseFortschritt().cmdCancel_Click(); };
    ui::frmPrognoseFortschritt().initiereBalken(100);
    ui::frmPrognoseFortschritt().show_withCancelButton();
    double first = kErster, last = kErster + 9;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    EXPECT_EQ(last, kErster + 2);
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 1);
    // Saving (status 2): the progress window says so and cancels no more.
    auto& f = ui::frmPrognoseFortschritt();
    EXPECT_EQ(f.text(), "Prognose wird gespeichert. Bitte Warten.");
    EXPECT_FALSE(f.abbrechenAktiv());
    EXPECT_FALSE(f.sichtbar());
    auto d = oeffne("Gruppe A.xlsx")->blatt(1);
    EXPECT_DOUBLE_EQ(d->wert(1, 4).zahl(), kErster + 2);
    EXPECT_TRUE(d->wert(1, 5).istLeer());

    // A run after it starts with the cancel state cleared and runs through.
    dialoge_.beiPause = nullptr;
    Prognosen::starteKundenPrognose(liste({k1_}), kErster, kErster + 3, "");
    EXPECT_EQ(zahl("select PEnd from Verlauf where KGrId=0"), kErster + 3);
    auto k = oeffne("OrientierungsPrognose.xlsx")->blatt(1);
    EXPECT_DOUBLE_EQ(k->wert(1, 5).zahl(), kErster + 3);
}

TEST_F(LaufTest, AbbruchAmVortagSchreibtNichtsUndMeldetKeineFehlendenDaten) {
    // The click comes with the first customer of the lead day.
    dialoge_.ausloesen = 1;
    dialoge_.beiPause = [] { ui::frmPrognoseFortschritt().cmdCancel_Click(); };
    double first = kErster, last = kErster + 5;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 1);
    EXPECT_FALSE(fs::exists(gPrognosePfad + "Gruppe A.xlsx"));
    auto texte = dialoge_.meldungsTexte();
    ASSERT_EQ(texte.size(), 1u); // the question before the run only
    EXPECT_EQ(dialoge_.aufrufe(ui::AufrufArt::Meldung)[0].titel, "Prognose ausführen?");
}

TEST_F(LaufTest, ZweiterLaufWaehrendEinesLaufsWirdAbgewiesen) {
    // During a yield of a group run the user starts forecasts from a list
    // window: they are refused, and the running one is not disturbed.
    dialoge_.ausloesen = 4;
    dialoge_.beiPause = [&] {
        Prognosen::starteKundenPrognose(liste({k1_}), kErster, kErster + 1, "");
        double f = kErster, l = kErster + 1;
        PrognoseMachen::starteGruppenPrognose(liste({gB_}), f, l);
    };
    double first = kErster, last = kErster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    const auto meldungen = dialoge_.aufrufe(ui::AufrufArt::Meldung);
    ASSERT_EQ(meldungen.size(), 4u);
    for (int i : {1, 2}) {
        EXPECT_EQ(meldungen[static_cast<size_t>(i)].text,
                  "Es läuft bereits eine Prognose. Bitte warten Sie, bis sie beendet ist.");
        EXPECT_EQ(meldungen[static_cast<size_t>(i)].knoepfe, ui::Knoepfe::OK);
    }
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 9);
    EXPECT_EQ(zahl("select count(*) from Prognose where gid<>" + std::to_string(gA_)), 0);
    auto d = oeffne("Gruppe A.xlsx")->blatt(1);
    for (int t = 0; t <= 2; ++t) EXPECT_DOUBLE_EQ(d->wert(1, 2 + t).zahl(), kErster + t) << t;
    // Afterwards a run starts as usual.
    dialoge_.beiPause = nullptr;
    Prognosen::starteKundenPrognose(liste({k1_}), kErster, kErster + 1, "");
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 2);
}

TEST_F(LaufTest, FahrplanAbbruchSetztLetztenTag) {
    dialoge_.ausloesen = 3 * 2 + 1;
    dialoge_.beiPause = [] { ui::frmPrognoseFortschritt().cmdCancel_Click(); };
    double first = kErster, last = kErster + 9;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gB_), "06.01.2004");
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 1);
    EXPECT_TRUE(fs::exists(gPrognosePfad + "Fahrplan B 2004.01.06.xlsx"));

    // The next run continues on 07.01.2004 from the stored spill-over, over
    // rows an earlier run may have left: every key keeps one row, and a
    // stale next-day row is replaced, not added to.
    gDBVerbindung.execute("insert into Prognose (Datum,kid,gid,p01,p60) values (" + tag(kErster + 4) + "," +
                          std::to_string(k1_) + "," + std::to_string(gB_) + ",1000,7)");
    dialoge_.beiPause = nullptr;
    first = kErster;
    last = kErster + 3;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gB_), "08.01.2004");
    EXPECT_EQ(doppelteZeilen(), 0);
    const std::string stale = " from Prognose where kid=" + std::to_string(k1_) + " and gid=" + std::to_string(gB_) +
                              " and Datum=" + tag(kErster + 4);
    EXPECT_EQ(zahl("select p60" + stale), 0);
    EXPECT_LT(zahl("select p01" + stale), 1000);
    auto m = oeffne("Fahrplan B 2004.01.08.xlsx");
    EXPECT_EQ(m->blatt(2)->wert(6, 2).text(),
              "bis zum 06.01.2004 liegen Fahrplandaten vor. Berechnet wird ab 07.01.2004");
    EXPECT_EQ(m->blatt(1)->wert(5, 1).text(), "08.01.2004");
}

TEST_F(LaufTest, FehlgeschlagenerTagWirdZurueckgerollt) {
    // On the third computed day, after its first customer, the model
    // workbook of the second customer is opened in another program: its
    // evaluation fails, and the day is dropped.
    dialoge_.ausloesen = 2 * 3 + 1;
    dialoge_.beiPause = [&] {
        auto m = daten_.app->findeMappe("Speicher_TM.xlsx");
        if (m) m->schliessen(false);
        std::ofstream(gDatenPfad + "Lademodelle/.~lock.Speicher_TM.xlsx#") << "x";
        // The click of a user who also wanted to stop: a failed day is
        // still not taken for a complete one.
        ui::frmPrognoseFortschritt().cmdCancel_Click();
    };
    dialoge_.antworte(ui::Antwort::OK);        // the question before the run
    dialoge_.antworte(ui::Antwort::Abbrechen); // the model's "in use" box
    double first = kErster, last = kErster + 5;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    EXPECT_EQ(last, kErster);
    // Day kErster + 1 was rolled back: the first customer's row of that day
    // holds the spill-over of the day before only.
    const std::string folgetag = " from Prognose where kid=" + std::to_string(k1_) + " and Datum=" + tag(kErster + 1);
    EXPECT_EQ(zahl("select count(*)" + folgetag), 1);
    EXPECT_GT(zahl("select p01+p02+p03+p04" + folgetag), 0);
    EXPECT_EQ(zahl("select p60+p96" + folgetag), 0);
    EXPECT_EQ(zahl("select count(*) from Prognose where Datum>=" + tag(kErster + 2)), 0);
    auto d = oeffne("Gruppe A.xlsx")->blatt(1);
    EXPECT_DOUBLE_EQ(d->wert(1, 2).zahl(), kErster);
    EXPECT_TRUE(d->wert(1, 3).istLeer());
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 1);
}

// The third day cannot be stored: the row of the third customer is refused
// when it is written, or the day's commit is refused (a deferred key check
// fails). The run ends as on a failed day: the message names the failure,
// the run's history row gets its end code, the days before stay as
// computed, the refused day holds only the spill-over of the day before
// and no day after it has a row. A group saved from a window while that
// day was computed stays saved, with its own id.
TEST_F(LaufTest, FehlgeschlagenesSchreibenBeendetDenLaufUndLaesstFensterAenderungen) {
    const double d = kErster + 2;
    const std::string wann = " when new.kid=" + std::to_string(k3_) + " and new.Datum=" + tag(d);
    const struct {
        std::vector<std::string> sperre;
        std::string fehler;
    } faelle[] = {
        {{"create trigger sperre before insert on Prognose" + wann + " begin select raise(abort, 'Zeile gesperrt'); end"},
         "Zeile gesperrt"},
        {{"pragma foreign_keys=on", "create table Eltern (id integer primary key)",
          "create table Kinder (eltern integer references Eltern(id) deferrable initially deferred)",
          "create trigger sperre after insert on Prognose" + wann + " begin insert into Kinder values (1); end"},
         "FOREIGN KEY"},
    };
    const IDListe kunden = liste({k1_, k2_, k3_, k4_, k5_, k6_});
    int fall_nr = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fehler);
        for (const auto& sql : fall.sperre) gDBVerbindung.execute(sql);
        gDBVerbindung.execute("delete from Verlauf");
        const std::string gruppe = "Neu " + std::to_string(++fall_nr);
        double vortageGesichert = -1, id = 0;
        dialoge_.pausen = 0;
        dialoge_.ausloesen = 6 * 3 + 2; // a customer of day d, the loop's fourth
        dialoge_.beiPause = [&] {
            // Day d is under way: two days before it is committed, nothing of
            // it or after it is stored.
            vortageGesichert = zahl("select count(*) from Prognose where Datum=" + tag(d - 2)) +
                               zahl("select count(*) from Prognose where Datum>=" + tag(d)) * 100;
            gDBVerbindung.execute("insert into KGruppen (GruppenName) values (?)", {db::Wert(gruppe)});
            id = static_cast<double>(gDBVerbindung.letzteId());
        };
        const size_t meldungenVorher = dialoge_.meldungsTexte().size();
        Prognosen::starteKundenPrognose(kunden, kErster, kErster + 4, "");
        dialoge_.beiPause = nullptr;
        EXPECT_EQ(vortageGesichert, 6);
        EXPECT_EQ(zahl("select GruppenID from KGruppen where GruppenName='" + gruppe + "'"), id);
        EXPECT_GT(id, 0);
        const auto texte = dialoge_.meldungsTexte();
        ASSERT_GT(texte.size(), meldungenVorher);
        bool genannt = false;
        for (size_t i = meldungenVorher; i < texte.size(); ++i) genannt |= texte[i].find(fall.fehler) != std::string::npos;
        EXPECT_TRUE(genannt);
        EXPECT_EQ(zahl("select count(*) from Verlauf"), 1);
        EXPECT_EQ(zahl("select QuitCode from Verlauf"), 9);
        EXPECT_EQ(gDBVerbindung.transaktionsTiefe(), 0);
        EXPECT_EQ(zahl("select count(*) from Prognose where Datum>" + tag(d)), 0);
        EXPECT_EQ(zahl("select count(*) from Prognose where Datum=" + tag(d) + " and p49+p60+p96<>0"), 0);
        for (int32_t k : {k1_, k2_, k3_, k4_, k5_, k6_})
            EXPECT_GT(zahl("select p01+p20+p40+p60+p80+p96 from Prognose where gid=0 and kid=" + std::to_string(k) +
                           " and Datum=" + tag(d - 1)), 0) << k;
        EXPECT_EQ(doppelteZeilen(), 0);
        // The next run writes as before.
        gDBVerbindung.execute("drop trigger sperre");
        Prognosen::starteKundenPrognose(kunden, kErster, kErster + 4, "");
        EXPECT_EQ(zahl("select count(*) from Prognose where gid=0"), 6 * 7);
    }
}

// A large group run keeps the write-ahead log within its bound while it
// writes (it is copied back into the file and starts over: no read stays
// open across days) and leaves it empty at its end.
TEST_F(LaufTest, DasLogBleibtImGruppenlaufBegrenztUndIstDanachLeer) {
    const int tage = 200, anzahl = 700;
    daten_.schreibeWetter(kErster - 10, kErster + tage + 5);
    std::vector<int32_t> kunden;
    {
        db::Transaktion t(gDBVerbindung);
        for (int i = 0; i < anzahl; ++i) kunden.push_back(daten_.kunde({1, 10.0 + i % 5, 1, "Speicher_Fest", 2}));
        t.commit();
    }
    int32_t g = 0;
    {
        db::Transaktion t(gDBVerbindung);
        g = daten_.gruppe("Gross", kunden, false);
        t.commit();
    }
    const fs::path log = gDatenPfad + "data.ypr-wal";
    uintmax_t spitze = 0;
    dialoge_.beiJederPause = [&] {
        if (dialoge_.pausen % 200 != 0) return;
        std::error_code ec;
        spitze = std::max<uintmax_t>(spitze, fs::file_size(log, ec));
    };
    double first = kErster, last = kErster + tage - 1;
    PrognoseMachen::starteGruppenPrognose(liste({g}), first, last);
    dialoge_.beiJederPause = nullptr;
    EXPECT_EQ(zahl("select count(*) from Prognose where gid=" + std::to_string(g)), anzahl * (tage + 2.0));
    // More was written than the bound: the log must have started over.
    EXPECT_GT(zahl("pragma page_count") * zahl("pragma page_size"), 64.0 * 1024 * 1024);
    EXPECT_GT(spitze, 0u);
    EXPECT_LT(spitze, 64u * 1024 * 1024);
    std::error_code ec;
    EXPECT_EQ(fs::file_size(log, ec), 0u);
}

TEST_F(LaufTest, FahrplanSpeichernAufgebenBeendetDenLauf) {
    std::ofstream(gPrognosePfad + ".~lock.Fahrplan B 2004.01.07.xlsx#") << "x";
    dialoge_.antworte(ui::Antwort::OK).antworte(ui::Antwort::Abbrechen);
    double first = kErster, last = kErster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    auto texte = dialoge_.meldungsTexte();
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[1].rfind("Die Datei " + gPrognosePfad + "Fahrplan B 2004.01.07.xlsx wird von einem anderen Programm benutzt.", 0), 0u);
    EXPECT_FALSE(fs::exists(gPrognosePfad + "Fahrplan B 2004.01.07.xlsx"));
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 1);
    // The computed days are stored; the next run continues after them.
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gB_), "07.01.2004");
    EXPECT_EQ(offeneErgebnismappen(), 0);
}

TEST_F(LaufTest, FahrplanBereitsWeiterAlsDerZeitraum) {
    // The schedule is computed up to 15.01.2004 already (but its rows are
    // gone): the range is only written out, with the data store's message
    // line on the schedule's message sheet, and the last day stays.
    gDBVerbindung.execute("update KGruppen set FahrplanLetztePrognose=" + tag(kErster + 10) +
                          " where GruppenID=" + std::to_string(gB_));
    double first = kErster, last = kErster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    EXPECT_EQ(zahl("select count(*) from Prognose"), 0);
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gB_), "15.01.2004");
    auto m = oeffne("Fahrplan B 2004.01.07.xlsx");
    for (int r = 6; r <= 8; ++r)
        EXPECT_EQ(m->blatt(2)->wert(r, 2).text(), "Prognose ist unvollständig, bitte erneut berechnen.") << r;
    EXPECT_DOUBLE_EQ(m->blatt(1)->wert(3, 50).zahl(), 0);
    // Outside a run the lines go nowhere again.
    EXPECT_NO_THROW(schreibeMeldung("nach dem Lauf"));
}

TEST_F(LaufTest, ErgebnismappeAufgebenBeendetDenKundenlauf) {
    std::ofstream(gPrognosePfad + ".~lock.OrientierungsPrognose.xlsx#") << "x";
    dialoge_.antworte(ui::Antwort::Abbrechen);
    Prognosen::starteKundenPrognose(liste({k1_}), kErster, kErster + 2, "");
    EXPECT_EQ(dialoge_.meldungsTexte().size(), 1u);
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 1);
    EXPECT_EQ(zahl("select count(*) from Prognose"), 0);
    EXPECT_FALSE(fs::exists(gPrognosePfad + "OrientierungsPrognose.xlsx"));
}

TEST_F(LaufTest, ZuKurzeWetterdatenSchreibenNichts) {
    // Data end on the lead day: the range collapses, nothing is computed.
    daten_.loescheWetterAb(kErster);
    double first = kErster, last = kErster + 3;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    EXPECT_EQ(dialoge_.meldungsTexte().back(), "Es fehlen Daten um eine Prognose zu erstellen.");
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 0);
    EXPECT_EQ(zahl("select count(*) from Prognose"), 0);
    EXPECT_FALSE(fs::exists(gPrognosePfad + "Gruppe A.xlsx"));

    dialoge_.leere();
    dialoge_.antworteEingabe("05.01.2004").antworteEingabe("08.01.2004");
    Prognosen::starteKundenPrognose(liste({k2_}), 0, 0, "");
    ASSERT_EQ(dialoge_.aufrufe(ui::AufrufArt::Meldung).size(), 1u);
    EXPECT_EQ(dialoge_.aufrufe(ui::AufrufArt::Meldung)[0].titel, "Prognose nicht möglich.");
    EXPECT_EQ(dialoge_.aufrufe(ui::AufrufArt::Meldung)[0].symbol, ui::Symbol::Kritisch);
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 0);
}

TEST_F(LaufTest, GegebeneTageHinterDenWetterdatenSagenWarum) {
    daten_.loescheWetterAb(kErster + 3);
    Prognosen::starteKundenPrognose(liste({k2_}), kErster, kErster + 5, "");
    ASSERT_EQ(dialoge_.meldungsTexte().size(), 1u);
    EXPECT_NE(dialoge_.meldungsTexte()[0].find("07.01.2004"), std::string::npos);
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 0);
    // The batch runner gets no box.
    dialoge_.leere();
    gBatchModus = true;
    Prognosen::starteKundenPrognose(liste({k2_}), kErster, kErster + 5, "");
    EXPECT_TRUE(dialoge_.meldungsTexte().empty());
    EXPECT_FALSE(fs::exists(gPrognosePfad + "OrientierungsPrognose.xlsx"));
}

TEST_F(LaufTest, AbgelehnterGruppenlaufLaesstAltesErgebnis) {
    auto alt = daten_.app->neueMappe();
    alt->blatt(1)->setzeWert(1, 1, xl::Wert("alt"));
    alt->speichernUnter(gPrognosePfad + "Gruppe A.xlsx");
    alt->schliessen(false);
    dialoge_.antworte(ui::Antwort::Abbrechen);
    double first = kErster, last = kErster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gA_}), first, last);
    EXPECT_EQ(oeffne("Gruppe A.xlsx")->blatt(1)->wert(1, 1).text(), "alt");
    EXPECT_EQ(zahl("select count(*) from Verlauf"), 0);
}

TEST_F(LaufTest, WaermepumpeMitSteuerung1UndTemperaturmodell) {
    // F5 on, model 3 for everybody, a cold snap: the heat pump's day runs
    // without the renewed switch-on.
    gOptionen.mnuOptHEBAlg[0].Checked = false;
    gOptionen.mnuOptHEBAlg[3].Checked = true;
    gSPPeaksBedingung = 0;
    Prognosen::starteKundenPrognose(liste({k4_, k1_}), kErster, kErster + 2, "");
    EXPECT_EQ(zahl("select QuitCode from Verlauf"), 9);
    EXPECT_EQ(zahl("select count(*) from Prognose where kid=" + std::to_string(k4_)), 5);
    EXPECT_GT(zahl("select sum(p01+p48) from Prognose where kid=" + std::to_string(k4_)), 0);
}

TEST_F(LaufTest, LibreOfficeOeffnetDasErgebnis) {
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice fehlt";
    Prognosen::starteKundenPrognose(liste({k1_, k3_}), kErster, kErster + 1, "");
    fs::path aus = fs::path(gDatenPfad) / "csv";
    fs::create_directories(aus);
    const std::string befehl = "cd '" + aus.string() + "' && soffice -env:UserInstallation=file://" + aus.string() +
                               "/profil --headless --convert-to csv --outdir '" + aus.string() + "' '" + gPrognosePfad +
                               "OrientierungsPrognose.xlsx' > /dev/null 2>&1";
    ASSERT_EQ(std::system(befehl.c_str()), 0);
    std::ifstream f(aus / "OrientierungsPrognose.csv");
    std::vector<std::string> zeilen;
    for (std::string z; std::getline(f, z);) zeilen.push_back(z);
    ASSERT_EQ(zeilen.size(), 97u);
    // The day labels arrive as dates (shown in the profile's own format).
    EXPECT_TRUE(zeilen[0] == ",05.01.2004,06.01.2004" || zeilen[0] == ",01/05/2004,01/06/2004") << zeilen[0];
    EXPECT_EQ(zeilen[1].rfind("00:00-00:15,", 0), 0u);
    auto s = summen(0, kErster + 1);
    std::string feld = zeilen[96].substr(zeilen[96].rfind(',') + 1);
    EXPECT_NEAR(std::stod(feld), s[95], 1e-3);
}

// The text LibreOffice Calc prints of a workbook (as PDF, read back by
// Ghostscript): a cell too narrow for its date or number prints "###".
std::string gedruckterText(const fs::path& mappe, const fs::path& ordner) {
    fs::create_directories(ordner);
    const std::string befehl = "cd '" + ordner.string() + "' && soffice -env:UserInstallation=file://" +
                               ordner.string() + "/profil --headless --convert-to pdf --outdir '" + ordner.string() +
                               "' '" + mappe.string() + "' > /dev/null 2>&1 && gs -q -dNOPAUSE -dBATCH "
                               "-sDEVICE=txtwrite -o '" + (ordner / "text.txt").string() + "' '" +
                               (ordner / mappe.stem()).string() + ".pdf' > /dev/null 2>&1";
    if (std::system(befehl.c_str()) != 0) return {};
    std::ifstream f(ordner / "text.txt");
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

TEST_F(LaufTest, WorkbooksWithoutTemplatePrintTheirLabelsWhole) {
    if (std::system("command -v soffice > /dev/null 2>&1 && command -v gs > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice oder Ghostscript fehlt";
    for (bool zeilen : {false, true}) {
        SCOPED_TRACE(zeilen ? "zeilenweise" : "spaltenweise");
        gOptionen.mnuOptErgZeil.Checked = zeilen;
        Prognosen::starteKundenPrognose(liste({k1_, k3_}), kErster, kErster + 2, "");
        const std::string text = gedruckterText(gPrognosePfad + "OrientierungsPrognose.xlsx",
                                                fs::path(gDatenPfad) / (zeilen ? "pdf-z" : "pdf-s"));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find("###"), std::string::npos) << text.substr(0, 2000);
        EXPECT_NE(text.find("00:00-00:15"), std::string::npos) << text.substr(0, 2000);
        EXPECT_NE(text.find("06.01.2004"), std::string::npos) << text.substr(0, 2000);
    }
    gOptionen.mnuOptErgZeil.Checked = false;
    // The delivery schedule of a group.
    double first = kErster, last = kErster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gB_}), first, last);
    const std::string text =
        gedruckterText(gPrognosePfad + "Fahrplan B 2004.01.07.xlsx", fs::path(gDatenPfad) / "pdf-f");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("###"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("06.01.2004"), std::string::npos) << text.substr(0, 2000);
}

} // namespace

// The day sums are those of the rows stored for the group and day, added
// in the order of the key: the sums the run formed while writing are those
// read back from the table to the last bit, whatever the order of the list;
// a customer computed twice on one day counts once, and a row another writer
// added counts too (the table answers then).
TEST_F(LaufTest, TagessummenSindDieDerGespeichertenZeilen) {
    Prognoselauf p(kErster, kErster + 3);
    // No workbook is open for the run's message lines: they go nowhere.
    const MeldungsSchreiber vorher = setzeMeldungsSchreiber({});
    const IDListe einfach = liste({k6_, k2_, k4_, k1_, k5_, k3_});
    const IDListe doppelt = liste({k6_, k2_, k4_, k1_, k5_, k3_, k2_});
    for (double t = kErster - 1; t <= kErster + 3; t += 1)
        ASSERT_EQ(Prognosen::prognostiziereTagAllerKunden(p, t == kErster + 1 ? doppelt : einfach, 0, t),
                  Prognosen::TagesErgebnis::Fertig);
    gDBVerbindung.execute("insert into Prognose (Datum, kid, gid, p01) values (" + tag(kErster + 2) + ", 999, 0, 2.5)");
    EXPECT_EQ(zahl("select count(*) from Prognose where gid=0 and kid=" + std::to_string(k2_) + " and Datum=" +
                   tag(kErster + 1)),
              1);
    const std::map<double, bool> ausDemLauf = {
        {kErster - 1, true}, {kErster, true}, {kErster + 1, true}, {kErster + 2, false}, {kErster + 3, true}};
    for (auto [t, erwartet] : ausDemLauf) {
        Datenbankarbeit::Tagessummen s;
        EXPECT_EQ(p.speicher().tagessummenDesLaufs(0, t, s), erwartet) << t - kErster;
        std::array<float, 97> lauf{}, tabelle{};
        lauf::leseGruppenTagessummen(p, 0, t, lauf);
        Datenbankarbeit::leseGruppenTagessummen(0, t, std::span<float>(tabelle.data(), 96));
        // The rows one by one in the order of the customers.
        std::array<double, 96> einzeln{};
        db::Recordset rs(gDBVerbindung, "select * from Prognose where gid=0 and Datum=? order by kid", {db::Wert::datum(t)});
        for (; !rs.eof(); rs.moveNext())
            for (size_t k = 0; k < 96; ++k) einzeln[k] += rs.field(static_cast<int>(k) + 3).alsDouble();
        for (size_t k = 0; k < 96; ++k) {
            EXPECT_EQ(std::bit_cast<uint32_t>(lauf[k]), std::bit_cast<uint32_t>(tabelle[k])) << t - kErster << " p" << k + 1;
            EXPECT_FLOAT_EQ(lauf[k], static_cast<float>(einzeln[k])) << t - kErster << " p" << k + 1;
        }
        EXPECT_GT(lauf[40], 0) << t - kErster;
    }
    setzeMeldungsSchreiber(vorher);
}

TEST_F(LaufTest, ModellVerhaeltnisMinusEinsLaesstDenKundentagAusfallen) {
    // A controlled electric heating whose model gives a direct-to-storage
    // ratio of -1 has no storage part to divide its power by: its days fail
    // with a message line instead of computing from an undefined power.
    lademodellbau::Modell m;
    for (const auto& x : lademodellbau::beispielmodelle())
        if (x.name == "GEH_Direkt") m = x;
    ASSERT_FALSE(m.name.empty());
    m.name = "GEH_MinusEins";
    m.zellen["A26"] = lademodellbau::Inhalt::wert(-1);
    lademodellbau::schreibe(m, gDatenPfad + "Lademodelle/" + m.name + ".xlsx");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                          {db::Wert(m.name), m.parameterListe().empty() ? db::Wert() : db::Wert(m.parameterListe())});
    daten_.mid[m.name] = static_cast<int32_t>(gDBVerbindung.letzteId());
    const int32_t k = daten_.kunde({5, 15, 1, m.name, 2});
    Prognosen::starteKundenPrognose(liste({k}), kErster, kErster + 2, "");
    EXPECT_EQ(zahl("select count(*) from Prognose where kid=" + std::to_string(k)), 0);
}
