/*
 * Checks the lookups that read single fields, whole rows, group members and stored forecasts out
 * of the database. Each test inserts its own rows into a freshly opened data folder and compares
 * what the lookups return. Much of it pins down how they differ for a null, a missing row or a
 * misspelled column: some throw, some return an empty text and some return nullopt. Messages sent
 * during a test are collected, so their number and text can be checked as well.
 */
#include "Hilfen.h"

#include "data/Meldungszeilen.h"

using namespace tembra;
using namespace tembra::test;
using db::Recordset;
using db::Wert;

namespace {

struct Nachschlagen : DatenTest {
    std::vector<std::string> meldungen;
    MeldungsSchreiber alterSchreiber;
    void SetUp() override {
        DatenTest::SetUp();
        oeffne();
        // The writer captures this, so TearDown has to take it out again before the fixture goes
        // away.
        alterSchreiber = setzeMeldungsSchreiber([this](const std::string& z) { meldungen.push_back(z); });
    }
    void TearDown() override {
        setzeMeldungsSchreiber(alterSchreiber);
        DatenTest::TearDown();
    }
    // Stores one forecast row in which quarter hour k holds basis + k, so expected sums can be
    // worked out by hand.
    void prognose(int32_t kid, int32_t gid, double tag, float basis) {
        std::string spalten = "Datum,kid,gid", platz = "?,?,?";
        std::vector<Wert> werte{Wert::datum(tag), Wert(kid), Wert(gid)};
        for (int k = 1; k <= 96; ++k) {
            // The columns are named p01 to p96, hence the padding zero below 10. Names,
            // placeholders and values must grow in step: 3 + 96 = 99 of each.
            spalten += std::string(",p") + (k < 10 ? "0" : "") + std::to_string(k);
            platz += ",?";
            werte.emplace_back(basis + static_cast<float>(k));
        }
        gDBVerbindung.execute("insert into Prognose (" + spalten + ") values (" + platz + ")", werte);
    }
};

} // namespace

TEST_F(Nachschlagen, KundenFelderAlsText) {
    gDBVerbindung.execute(
        "insert into Kunden (Vorname, AnlagenLeistung, Überarbeiten, JVBWert) values ('Anna', 12.5, True, 7)");
    int32_t kid = static_cast<int32_t>(gDBVerbindung.letzteId());
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("Vorname", kid), "Anna");
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("AnlagenLeistung", kid), "12,5");
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("Überarbeiten", kid), "Wahr");
    // The column name is matched with its exact case; another spelling gives an empty text, not an
    // error.
    EXPECT_EQ(Datenbankarbeit::gibKundenFeld("vorname", kid), "");
    EXPECT_THROW(Datenbankarbeit::gibKundenFeld("Nachname", kid), Fehler); // null
    EXPECT_THROW(Datenbankarbeit::gibKundenFeld("Vorname", kid + 1), Fehler);
    // Reading the whole row accepts nulls, unlike gibKundenFeld, and keeps each value's kind
    // instead of turning it into text.
    Kundenzeile z;
    Datenbankarbeit::leseKundenDatensatz(z, kid);
    EXPECT_EQ(z[0].alsLong(), kid);
    EXPECT_EQ(z[KundenSpalte::AnlagenLeistung].art(), db::WertArt::Single);
    EXPECT_TRUE(z[KundenSpalte::Nachname].istNull());
    EXPECT_EQ(z[KundenSpalte::Ueberarbeiten].art(), db::WertArt::Boolean);
    EXPECT_EQ(z[KundenSpalte::ViertelStundenAbweichung].alsLong(), 0);
}

TEST_F(Nachschlagen, GruppenFelderUndMitglieder) {
    gDBVerbindung.execute(
        "insert into KGruppen (GruppenName, FahrplanGR, FahrplanLetztePrognose) values ('Nord', True, 45000)");
    int32_t gid = static_cast<int32_t>(gDBVerbindung.letzteId());
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("GruppenName", gid), "Nord");
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanGR", gid), "Wahr");
    // Day number 45000 counts from 30.12.1899 and comes back as a date text.
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gid), "15.03.2023");
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("gruppenname", gid), "");
    // For groups a missing row and a null both give an empty text, where gibKundenFeld throws.
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("GruppenName", gid + 1), "");
    EXPECT_EQ(Datenbankarbeit::gibGruppenFeld("Beschreibung", gid), ""); // null

    IDListe kids{99, 98};
    Datenbankarbeit::leseGruppenMitglieder(gid, kids);
    // The old contents are dropped, and element 0 holds the number of members, so an empty group
    // gives {0}.
    EXPECT_EQ(kids, (IDListe{0}));
    for (int k : {5, 3, 9}) gDBVerbindung.execute("insert into KGruppenLs values (?, ?)", {Wert(gid), Wert(k)});
    Datenbankarbeit::leseGruppenMitglieder(gid, kids);
    // Three members: the count 3 comes first, then 5, 3, 9 in the order they were inserted, not
    // sorted.
    EXPECT_EQ(kids, (IDListe{3, 5, 3, 9}));
}

TEST_F(Nachschlagen, LademodellFeld) {
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('M1', 'TMittel')");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('M2', null)");
    // The fixed MIDs 1 and 2 rely on the delivered table Lademodelle being empty.
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("ModellName", 1), "M1");
    gDBVerbindung.execute("update Lademodelle set ModellName='Neu' where MID=1");
    // Same column and model again: the current value (a run keeps its own).
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("ModellName", 1), "Neu");
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("ParameterListe", 1), "TMittel");
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("ParameterListe", 2), "");
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("parameterliste", 1), "");
    // No model of that MID: the recordset's error; nothing from the finder.
    EXPECT_THROW(Datenbankarbeit::gibLademodellFeld("ParameterListe", 3), Fehler);
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("parameterliste", 3), "");
    EXPECT_EQ(Datenbankarbeit::findeLademodellFeld("ParameterListe", 1), "TMittel");
    EXPECT_EQ(Datenbankarbeit::findeLademodellFeld("ParameterListe", 2), "");
    // The finder tells a missing model (nullopt) from a model whose list is null (empty text).
    EXPECT_EQ(Datenbankarbeit::findeLademodellFeld("ParameterListe", 3), std::nullopt);
}

TEST_F(Nachschlagen, WetterPunktFeld) {
    int32_t oid = Datenbankarbeit::legeWetterPunktAn("Hamburg");
    EXPECT_EQ(Datenbankarbeit::gibWetterPunktFeld("OrtsName", oid), "Hamburg");
    EXPECT_EQ(Datenbankarbeit::gibWetterPunktFeld("Ortsname", oid), "");
    EXPECT_THROW(Datenbankarbeit::gibWetterPunktFeld("OrtsName", oid + 1), Fehler);
    // The finder reports a missing location as nullopt where gibWetterPunktFeld throws.
    EXPECT_EQ(Datenbankarbeit::findeWetterPunktFeld("OrtsName", oid), "Hamburg");
    EXPECT_EQ(Datenbankarbeit::findeWetterPunktFeld("OrtsName", oid + 1), std::nullopt);
}

TEST_F(Nachschlagen, GruppenTagessummen) {
    // The bases 0.5, 1 and 1.5 add up to 3, so quarter hour k of group 4 sums to 3k + 3.
    for (int32_t kid : {1, 2, 3}) prognose(kid, 4, 45000, static_cast<float>(kid) * 0.5f);
    prognose(1, 4, 45001, 100); // another day
    prognose(1, 0, 45000, 100); // a customer-list run
    std::array<float, 97> werte;
    // The -7 marks what is not written: the array has 97 places, but only 0 to 95 are filled.
    werte.fill(-7);
    Datenbankarbeit::leseGruppenTagessummen(4, 45000, werte);
    EXPECT_FLOAT_EQ(werte[0], 3 + 3.0f);    // (0.5 + 1) + (1 + 1) + (1.5 + 1)
    EXPECT_FLOAT_EQ(werte[95], 3 + 288.0f); // three times 96 plus the bases
    EXPECT_EQ(werte[96], -7);
    EXPECT_TRUE(meldungen.empty());
    // Group 0 is a group value like the others, not a wildcard: the result is 100 + 1, without the
    // rows of group 4.
    Datenbankarbeit::leseGruppenTagessummen(0, 45000, werte);
    EXPECT_FLOAT_EQ(werte[0], 101);
}

TEST_F(Nachschlagen, TagOhneGespeicherteZeilenGibtNullUndEineMeldung) {
    prognose(1, 4, 45000, 1);
    std::array<float, 97> werte;
    // Fills the array with non-zero values first, so the zeros after the next read must have been
    // written by it.
    Datenbankarbeit::leseGruppenTagessummen(4, 45000, werte);
    ASSERT_GT(werte[10], 0);
    Datenbankarbeit::leseGruppenTagessummen(4, 45002, werte);
    for (int k = 0; k < 96; ++k) EXPECT_EQ(werte[static_cast<size_t>(k)], 0) << k;
    // ASSERT stops the test here if no message came, before meldungen[0] is read.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0], "Prognose ist unvollständig, bitte erneut berechnen.");
    // A database failure is answered the same way and never raises.
    gDBVerbindung.execute("drop table Prognose");
    werte.fill(5);
    Datenbankarbeit::leseGruppenTagessummen(4, 45000, werte);
    EXPECT_EQ(werte[0], 0);
    EXPECT_EQ(meldungen.size(), 2u);
}

TEST_F(Nachschlagen, LastPrognose) {
    std::array<float, 3> werte{-1, -2, -3};
    Datenbankarbeit::leseLastPrognose(45000, werte);
    // Without a row for the day the caller's values stay as they were.
    EXPECT_EQ(werte, (std::array<float, 3>{-1, -2, -3}));
    gDBVerbindung.execute("insert into LastPrognosis (Datum, TM, TMAe, Qhd) values (45000, 1.5, null, 30)");
    Datenbankarbeit::leseLastPrognose(45000, werte);
    // Columns go to the array in the order TM, TMAe, Qhd; a null leaves its place alone, so the -2
    // survives.
    EXPECT_EQ(werte, (std::array<float, 3>{1.5f, -2, 30}));
}
