// The lookups of load models and locations a forecast reads, with a missing
// model or location: the check of the weather range before a run, the
// lookups the model evaluation and the temperatures use.
#include "Datenbankhilfe.h"

#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Datenbankarbeit.h"
#include "engine/MaxPrognoseDatum.h"
#include "engine/Prognosen.h"
#include "loadmodels/Lademodelldaten.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"

#include <gtest/gtest.h>

#include <optional>

namespace tembra::test {
namespace {

class NachschlagenImLauf : public DatenbankTest {
protected:
    void SetUp() override {
        DatenbankTest::SetUp();
        dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        gDBVerbindung.execute("insert into Lademodelle (MID, ModellName, ParameterListe) values (1, 'Statisch', '')");
        gDBVerbindung.execute("insert into Lademodelle (MID, ModellName, ParameterListe) values (2, 'Wetter', 'TMittel')");
    }
    void TearDown() override {
        gOptionen.mnuOptLPG.Checked = false;
        gF6S = false;
        DatenbankTest::TearDown();
    }
    void kunde(int32_t kid, int32_t mid, int32_t oid, int art = 1) {
        gDBVerbindung.execute("insert into Kunden (KID, Lademodell, Wetterbezug, StdPrognoseArt) values (?, ?, ?, ?)",
                              {db::Wert(kid), db::Wert(mid), db::Wert(oid), db::Wert(art)});
    }
    double pruefe(const IDListe& kids) { return Prognosen::ermittleMaxPrognoseDatum(kids, d, d + 9); }
    // The number and description of what the call raises; {0, ""} when it returns.
    template <class F>
    std::pair<long, std::string> fehlerVon(F&& f) {
        try {
            f();
        } catch (const Fehler& e) {
            return {e.nummer(), e.beschreibung()};
        }
        return {0, ""};
    }
};

TEST_F(NachschlagenImLauf, FehlendesModellZaehltAlsStatisch) {
    // A customer of a model that is gone needs no weather values; with a
    // heating forecast (type above 2) it needs the mean temperature.
    kunde(1, 99, ort);
    EXPECT_EQ(pruefe({1, 1}), d + 9);
    kunde(2, 99, ort, 3);
    EXPECT_EQ(pruefe({2, 1, 2}), -1);
    EXPECT_EQ(dialoge.meldungsTexte(), std::vector<std::string>{"Für Ort1 liegen keine Daten vor!"});
    for (double t = d - 1; t <= d + 4; ++t) temperatur(t, 5, 5);
    EXPECT_EQ(pruefe({2, 1, 2}), d + 4);

    // In generator mode a missing model is no variable one.
    gOptionen.mnuOptLPG.Checked = true;
    dialoge.leere();
    EXPECT_EQ(pruefe({2, 1, 2}), MaxPrognoseDatum::keinLimit());
    EXPECT_TRUE(dialoge.meldungsTexte().empty());
    kunde(3, 2, ort);
    EXPECT_EQ(pruefe({2, 1, 3}), -1);
    EXPECT_EQ(dialoge.meldungsTexte().size(), 1u);
}

TEST_F(NachschlagenImLauf, FehlenderOrtIstEinFehler) {
    kunde(1, 1, ort);
    kunde(2, 1, ort + 7);
    kunde(3, 99, ort + 7);
    for (const IDListe& kids : {IDListe{2, 1, 2}, IDListe{2, 2, 1}, IDListe{1, 3}}) {
        SCOPED_TRACE(kids[1]);
        auto f = fehlerVon([&] { pruefe(kids); });
        EXPECT_EQ(f.first, db::kProviderFehler);
        EXPECT_EQ(f.second, "Kein aktueller Datensatz.");
    }
    EXPECT_TRUE(dialoge.meldungsTexte().empty());
    // A location that gets its row later is found then.
    gDBVerbindung.execute("insert into WetterPunkte (OID, OrtsName) values (?, 'Ort1')", {db::Wert(ort + 7)});
    EXPECT_EQ(pruefe({2, 1, 2}), d + 9);
}

TEST_F(NachschlagenImLauf, DerVortagDesErstenRechentagsBeiDauerbetrieb) {
    // The first required day of a customer: the first day the run computes,
    // one earlier for an input of the day before, one earlier again when
    // continuous operation evaluates a model that reads weather values for
    // the day before every computed day. The mean temperature of the
    // temperature model alone needs no day before.
    gDBVerbindung.execute("insert into Lademodelle (MID, ModellName, ParameterListe) values (3, 'Vortag', 'TMittel-')");
    gDBVerbindung.execute("insert into Lademodelle (MID, ModellName, ParameterListe) values (4, 'Kalender', 'Datum')");
    struct Fall {
        int32_t mid;
        int art;
        bool f6;
        int vorlauf; // days before d; -1: no weather values needed
    } faelle[] = {
        {2, 1, false, 0}, {2, 1, true, 1}, {3, 1, false, 1}, {3, 1, true, 2},
        {1, 3, true, 0},  {4, 3, true, 0}, {4, 1, true, -1}, {1, 1, true, -1},
    };
    int32_t kid = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "Modell " << f.mid << ", Art " << f.art << ", F6 " << f.f6);
        gF6S = f.f6;
        kunde(++kid, f.mid, ort, f.art);
        gDBVerbindung.execute("delete from Ort1");
        dialoge.leere();
        const int ab = f.vorlauf < 0 ? 0 : f.vorlauf;
        for (double t = d - ab; t <= d + 9; ++t) temperatur(t, 5, 5);
        EXPECT_EQ(pruefe({1, kid}), d + 9);
        gDBVerbindung.execute("delete from Ort1 where Datum=?", {db::Wert::datum(d - ab)});
        if (f.vorlauf < 0) {
            EXPECT_EQ(pruefe({1, kid}), d + 9);
            EXPECT_TRUE(dialoge.meldungsTexte().empty());
        } else {
            EXPECT_EQ(pruefe({1, kid}), -1);
            EXPECT_EQ(dialoge.meldungsTexte(),
                      std::vector<std::string>{"Benötigte Wetterdaten beginnend am " + konv::datumText(d - ab) +
                                               " stehen für Ort1 nicht zur Verfügung."});
        }
    }
}

TEST_F(NachschlagenImLauf, AuswertungUndTemperaturen) {
    // Without and with the caches of a run: a missing model or location
    // raises the recordset's error, and nothing of it is kept.
    for (bool imLauf : {false, true}) {
        SCOPED_TRACE(imLauf);
        lademodell::Feldcache felder;
        Datenbankarbeit::Wettercache wetter;
        std::optional<lademodell::FeldcacheWaechter> fw;
        std::optional<Datenbankarbeit::WettercacheWaechter> ww;
        if (imLauf) {
            fw.emplace(&felder);
            ww.emplace(&wetter);
        }
        EXPECT_EQ(lademodell::gibLademodellFeld("ParameterListe", 2), "TMittel");
        EXPECT_EQ(lademodell::gibLademodellFeld("ParameterListe", 1), "");
        EXPECT_EQ(lademodell::gibLademodellFeld("Unbekannt", 1), "");
        EXPECT_EQ(fehlerVon([] { lademodell::gibLademodellFeld("ParameterListe", 99); }).first,
                  db::kKeinAktuellerDatensatz);
        EXPECT_EQ(Datenbankarbeit::gibOrtsTabelle(ort), "Ort1");
        EXPECT_EQ(fehlerVon([&] { Datenbankarbeit::gibOrtsTabelle(ort + 5); }).first, db::kKeinAktuellerDatensatz);
        gDBVerbindung.execute("insert into Lademodelle (MID, ModellName, ParameterListe) values (99, 'Neu', 'TMax')");
        gDBVerbindung.execute("insert into WetterPunkte (OID, OrtsName) values (?, 'Ort9')", {db::Wert(ort + 5)});
        EXPECT_EQ(lademodell::gibLademodellFeld("ParameterListe", 99), "TMax");
        EXPECT_EQ(Datenbankarbeit::gibOrtsTabelle(ort + 5), "Ort9");
        gDBVerbindung.execute("delete from Lademodelle where MID=99");
        gDBVerbindung.execute("delete from WetterPunkte where OID=?", {db::Wert(ort + 5)});
        // A run keeps what it read; outside one every call reads again.
        if (imLauf) {
            EXPECT_EQ(lademodell::gibLademodellFeld("ParameterListe", 99), "TMax");
            EXPECT_EQ(Datenbankarbeit::gibOrtsTabelle(ort + 5), "Ort9");
        } else {
            EXPECT_EQ(fehlerVon([] { lademodell::gibLademodellFeld("ParameterListe", 99); }).first,
                      db::kKeinAktuellerDatensatz);
            EXPECT_EQ(fehlerVon([&] { Datenbankarbeit::gibOrtsTabelle(ort + 5); }).first,
                      db::kKeinAktuellerDatensatz);
        }
    }
}

} // namespace
} // namespace tembra::test
