#include "Hilfen.h"

#include "data/Dateiarbeit.h"
#include "platform/db/SqlText.h"

#include <fstream>

using namespace tembra;
using namespace tembra::test;
using db::Recordset;

TEST_F(DatenTest, DatenordnerHatAuslieferungsTabellenUndOrdner) {
    EXPECT_TRUE(fs::is_directory(ordner.pfad() / "Prognosen"));
    EXPECT_TRUE(fs::is_directory(ordner.pfad() / "Lademodelle"));
    oeffne();
    for (const char* t : {"Kunden", "KGruppen", "KGruppenLs", "HeizungsTyp", "SteuerungsTyp", "Vertragspartner",
                          "Monate", "Heizenergiemodelle", "Lademodelle", "WetterPunkte", "Prognose",
                          "LastPrognosis", "Verlauf", "VerlaufDetail", "Formfaktoren"})
        EXPECT_TRUE(gDBVerbindung.hatTabelle(t)) << t;
    // The 22 customer columns in the order of the customer row.
    auto spalten = gDBVerbindung.spaltenNamen("Kunden");
    ASSERT_EQ(spalten.size(), 22u);
    EXPECT_EQ(spalten[2], "Zählpunktbezeichnung");
    EXPECT_EQ(spalten[21], "ViertelStundenAbweichung");
    EXPECT_EQ(zahl("select count(*) from Monate"), 12);
    EXPECT_EQ(zahl("select TID from HeizungsTyp where TypBeschreibung='Gesteuerte Elektroheizung'"), 5);
    EXPECT_EQ(zahl("select TID from HeizungsTyp where TypBeschreibung='Wärmepumpe bivalent alternativ + Warmwasser'"), 13);
    EXPECT_EQ(zahl("select PID from Heizenergiemodelle where PModellname='5171-Modell'"), 2);
    EXPECT_EQ(zahl("select SID from SteuerungsTyp where SteuerungsName='vorwärts'"), 1);
    // Names compare without regard to case; Yes/No stores -1.
    EXPECT_EQ(zahl("select count(*) from Monate where Monat='MÄRZ'"), 0); // only ASCII folds
    EXPECT_EQ(zahl("select count(*) from Monate where Monat='januar'"), 1);
    gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values ('A', True)");
    EXPECT_EQ(zahl("select FahrplanGR from KGruppen"), -1);
    // Unwritten quarter hours read 0; keys are not reused after a delete.
    gDBVerbindung.execute("insert into Prognose (Datum, kid, gid, p01) values (45000, 1, 0, 2.5)");
    EXPECT_EQ(zahl("select p96 from Prognose"), 0);
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('X1')");
    gDBVerbindung.execute("delete from WetterPunkte");
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('X2')");
    EXPECT_EQ(zahl("select OID from WetterPunkte"), 2);
    // The settings row 1 with the defaults.
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 50);
    EXPECT_EQ(gF2, 70);
    EXPECT_EQ(gF4Viertelstunden, 8);
    EXPECT_TRUE(gF3S && gF4S && gF5S && gF6S);
    EXPECT_EQ(gPrognoseModus, "_p");
}

TEST_F(DatenTest, DatenordnerUeberschreibtNichts) {
    auto vorher = fs::file_size(ordner.datei());
    EXPECT_THROW(erzeugeDatenordner(ordner.pfad().string()), Fehler);
    EXPECT_EQ(fs::file_size(ordner.datei()), vorher);
    EXPECT_FALSE(gDBVerbindung.isOpen());
}

TEST_F(DatenTest, DatenordnerMitWeiterenSchritten) {
    Ordner zweiter;
    fs::path neu = zweiter.pfad() / "unter" / "ordner";
    std::string gesehen;
    erzeugeDatenordner(neu.string(), {[&](db::Verbindung& v, const std::string& o) {
                           gesehen = o;
                           v.execute("insert into WetterPunkte (OrtsName) values ('Beispiel')");
                       }});
    EXPECT_EQ(gesehen, neu.string() + "/");
    db::Verbindung v;
    v.open((neu / "data.ypr").string());
    EXPECT_EQ(Recordset(v, "select count(*) from WetterPunkte").field(0).alsLong(), 1);
}

TEST_F(DatenTest, AktuelleDateiBleibtBeimZweitenOeffnenGleich) {
    oeffne();
    std::string erst = abbild(gDBVerbindung);
    gDBVerbindung.close();
    oeffne();
    EXPECT_EQ(abbild(gDBVerbindung), erst);
    Datenbankarbeit::aktualisiereDatenbankSchema();
    EXPECT_EQ(abbild(gDBVerbindung), erst);
}

// A file of the older layout: settings table beginning with "Index", no
// run history, no LastPrognosis.
struct AltesLayout : DatenTest {
    void SetUp() override {
        DatenTest::SetUp();
        fs::remove(ordner.datei());
        db::Verbindung::legeDateiAn(ordner.datei());
        db::Verbindung v;
        v.open(ordner.datei());
        legeAuslieferungsTabellenAn(v);
        v.execute("drop table Formfaktoren");
        v.execute("create table Formfaktoren (\"Index\" long, F1 int, F2 int, F3 int, F4 int, F5 int, F6 int, "
                  "F3S bit, F4S bit, F5S bit, F6S bit, Alt single)");
        v.execute("insert into Formfaktoren values (1, 40, 60, 7, 3, 5, 20, True, False, True, False, 9)");
    }
};

TEST_F(AltesLayout, WirdEinmalMigriertUndBleibtDannGleich) {
    oeffne();
    auto& v = gDBVerbindung;
    EXPECT_TRUE(v.hatTabelle("Verlauf"));
    EXPECT_TRUE(v.hatTabelle("VerlaufDetail"));
    auto spalten = v.spaltenNamen("Formfaktoren");
    ASSERT_EQ(spalten.size(), 33u);
    EXPECT_EQ(spalten[0], "FFIdx");
    EXPECT_EQ(zahl("select count(*) from Formfaktoren"), 1);
    auto lp = v.spaltenNamen("LastPrognosis");
    EXPECT_EQ(lp.back(), "QhdZHZ");

    setzeFormfaktorenZurueck();
    Datenbankarbeit::leseFormfaktoren(0);
    EXPECT_EQ(gF1, 40);
    EXPECT_EQ(gF2, 60);
    EXPECT_EQ(gF4Viertelstunden, 12);
    EXPECT_EQ(gF5, 5);
    EXPECT_EQ(gF6, 20);
    EXPECT_TRUE(gF3S);
    EXPECT_FALSE(gF4S);
    EXPECT_TRUE(gF5S);
    EXPECT_FALSE(gF6S);
    EXPECT_FLOAT_EQ(gCOP, 3);
    EXPECT_FLOAT_EQ(gCOPAbs, 1.255f);
    EXPECT_FLOAT_EQ(gWWB, 0.22f);
    EXPECT_FLOAT_EQ(gBivalenzTemp, -2);
    EXPECT_EQ(gPrognoseModus, "_p");
    EXPECT_DOUBLE_EQ(gAbsenkZBeginn, 22.0 / 24.0);
    EXPECT_DOUBLE_EQ(gAbsenkZEnde, 1.25);
    EXPECT_NEAR(gHFBeginn, 19.0 / 24.0, 1e-14);
    EXPECT_DOUBLE_EQ(gHFEnde, 0.375);
    EXPECT_EQ(gWPWaKorrTage, 269);
    EXPECT_EQ(gSPPeaksBedingung, 3);
    EXPECT_EQ(gSPPeaksZeitDauer, 120);
    EXPECT_EQ(zahl("select F3 from Formfaktoren"), 7);

    std::string erst = abbild(v);
    v.close();
    oeffne();
    EXPECT_EQ(abbild(gDBVerbindung), erst);
}

TEST_F(AltesLayout, FehlendeSpaltenLassenDieVariablen) {
    db::Verbindung v;
    v.open(ordner.datei());
    v.execute("drop table Formfaktoren");
    v.execute("create table Formfaktoren (\"Index\" long, F1 text, F2 int)");
    v.execute("insert into Formfaktoren values (1, 'viel', 300)");
    v.close();
    gF1 = 11;
    gF2 = 12;
    gF4Viertelstunden = 4;
    oeffne();
    EXPECT_EQ(gF1, 11); // does not convert
    EXPECT_EQ(gF2, 12); // overflows a byte
    EXPECT_EQ(zahl("select F4 from Formfaktoren where FFIdx=1"), 1);
}

TEST_F(DatenTest, FehlendeEinstellungstabelleWirdAngelegt) {
    {
        db::Verbindung v;
        v.open(ordner.datei());
        v.execute("drop table Formfaktoren");
    }
    oeffne();
    EXPECT_EQ(zahl("select count(*) from Formfaktoren where FFIdx=1"), 1);
}

TEST_F(DatenTest, HeizungstypenWerdenNachDerErstenBeschreibungGeprueft) {
    {
        db::Verbindung v;
        v.open(ordner.datei());
        v.execute("delete from HeizungsTyp where TID in (5, 9)");
    }
    oeffne();
    // "Wärmepumpe monoenergetisch" is there: the missing heat-pump type stays missing,
    // only the controlled electric heating comes back.
    EXPECT_EQ(zahl("select count(*) from HeizungsTyp where TypBeschreibung like 'Wärmepumpe%'"), 7);
    EXPECT_EQ(zahl("select count(*) from HeizungsTyp where TypBeschreibung='Gesteuerte Elektroheizung'"), 1);
    EXPECT_EQ(zahl("select count(*) from HeizungsTyp"), 12);
}

TEST_F(DatenTest, LastPrognosisOhneQhdZHZWirdImmerErgaenzt) {
    {
        db::Verbindung v;
        v.open(ordner.datei());
        v.execute("drop table LastPrognosis");
        v.execute("create table LastPrognosis (Datum datetime CONSTRAINT idx_dat PRIMARY KEY, TM single,TMAe single,Qhd single)");
        v.execute("insert into LastPrognosis values (45000, 1, 2, 3)");
    }
    oeffne();
    auto lp = gDBVerbindung.spaltenNamen("LastPrognosis");
    EXPECT_EQ(lp.back(), "QhdZHZ");
    EXPECT_EQ(zahl("select count(*) from LastPrognosis"), 1);
}

TEST_F(DatenTest, FehlendeDateiMeldetUndBeendet) {
    fs::remove(ordner.datei());
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_THROW(oeffne(), ProgrammBeendet);
    ASSERT_EQ(dialoge.aufrufe().size(), 1u);
    EXPECT_EQ(dialoge.aufrufe()[0].text, "Die Datenbankdatei fehlt! Schließe!");
    EXPECT_EQ(dialoge.aufrufe()[0].knoepfe, ui::Knoepfe::OK);
    EXPECT_FALSE(gDBVerbindung.isOpen());
}

TEST_F(DatenTest, GesperrteDateiMeldetUndBeendet) {
    db::Verbindung anderes;
    anderes.open(ordner.datei());
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_THROW(oeffne(), ProgrammBeendet);
    ASSERT_EQ(dialoge.aufrufe().size(), 1u);
    EXPECT_EQ(dialoge.aufrufe()[0].text,
              "Die Datenbankdatei ist für den Zugriff gesperrt.Vermutlich arbeitet ein externes Hilfsprogramm "
              "mit der Datei.\r\nBeenden Sie dieses und starten Sie Tembra neu!\r\nCouldn't use ''; file "
              "already in use.");
}

TEST_F(DatenTest, KeineDatenbankMeldetVerbindungsfehler) {
    fs::remove(ordner.datei());
    { std::ofstream(ordner.datei()) << std::string(200, 'x'); }
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_THROW(oeffne(), ProgrammBeendet);
    ASSERT_EQ(dialoge.aufrufe().size(), 1u);
    const std::string& t = dialoge.aufrufe()[0].text;
    EXPECT_EQ(t.rfind("Die Verbindung zur Datenbank konnte nicht hergestellt werden.Vermutlich sind die MS Data "
                      "Access Components 2.0 (MDAC) nicht installiert.\r\n",
                      0),
              0u)
        << t;
}

TEST_F(DatenTest, DatenbankPfad) {
    std::string mit = ordner.mitTrenner();
    std::string ohne = ordner.pfad().string();
    EXPECT_EQ(Dateiarbeit::gibDatenbankPfad(mit), mit);
    EXPECT_EQ(Dateiarbeit::gibDatenbankPfad(ohne), mit);
    fs::remove(ordner.datei());
    EXPECT_EQ(Dateiarbeit::gibDatenbankPfad(mit), "");
    EXPECT_EQ(Dateiarbeit::gibDatenbankPfad(ohne), "");
    fs::create_directory(ordner.datei()); // a folder of that name is no file
    EXPECT_EQ(Dateiarbeit::gibDatenbankPfad(mit), "");
    // The data folder without separator: oeffneDatenbank still finds nothing, and says so.
    gDatenPfad = ohne;
    dialoge.antworte(ui::Antwort::OK);
    EXPECT_THROW(oeffne(), ProgrammBeendet);
}

TEST_F(DatenTest, OeffnenRichtetDieNachschlagequelleEin) {
    oeffne();
    const auto& q = ui::nachschlagequelle();
    EXPECT_EQ(q.verbindung, &gDBVerbindung);
    ASSERT_TRUE(q.erweitereSchema);
    {
        db::Transaktion t(gDBVerbindung);
        gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Neu')");
        q.erweitereSchema("WetterPunkte", "Neu");
        t.commit();
    }
    EXPECT_TRUE(gDBVerbindung.hatTabelle("Neu"));
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('neu')");
    EXPECT_THROW(q.erweitereSchema("WetterPunkte", "neu"), db::DbFehler);
    q.erweitereSchema("Vertragspartner", "Firma"); // nothing
}

namespace {

// The rows of Prognose in key order, each value with its kind and exact bits.
std::string prognoseZeilen(db::Verbindung& v) {
    std::string s;
    char puffer[64];
    Recordset r(v, "select * from Prognose order by gid, Datum, kid");
    for (; !r.eof(); r.moveNext()) {
        for (int i = 0; i < r.fieldCount(); ++i) {
            const db::Wert& w = r.field(i);
            std::snprintf(puffer, sizeof puffer, "%d:%a|", static_cast<int>(w.art()), w.zahlRoh());
            s += w.art() == db::WertArt::Text ? w.textRoh() + "|" : std::string(puffer);
        }
        s += "\n";
    }
    return s;
}

std::vector<std::string> prognoseSchluessel(db::Verbindung& v) {
    std::vector<std::string> namen;
    Recordset r(v, "select name from pragma_table_info('Prognose') where pk > 0 order by pk");
    for (; !r.eof(); r.moveNext()) namen.push_back(r.field(0).alsText());
    return namen;
}

} // namespace

// Table Prognose as earlier files hold it (no key of its own, a unique index
// by customer first, or not even that) is brought into the layout keyed by
// group, day and customer with every row and value as it was; a table with
// two rows of one key stays as it is.
TEST_F(DatenTest, AltePrognoseTabelleWirdMitAllenZeilenUmgestellt) {
    struct Fall {
        const char* name;
        std::vector<const char*> indizes;
        bool doppelt;
        bool umgestellt;
    } faelle[] = {
        {"eindeutiger Index", {"create unique index PrognoseSchluessel on Prognose (kid, gid, Datum)",
                               "create index PrognoseGruppeTag on Prognose (gid, Datum)"}, false, true},
        {"ohne Index", {}, false, true},
        {"doppelte Zeile", {}, true, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        fs::remove(ordner.datei());
        erzeugeDatenordner(ordner.pfad().string());
        std::string vorher;
        {
            db::Verbindung v;
            v.open(ordner.datei());
            v.execute("drop table Prognose");
            std::string sql = "create table Prognose (Datum datetime NOT NULL, kid long NOT NULL, gid long NOT NULL";
            for (int k = 1; k <= 96; ++k) sql += std::string(", p") + (k < 10 ? "0" : "") + std::to_string(k) + " single DEFAULT 0";
            v.execute(sql + ")");
            for (const char* i : f.indizes) v.execute(i);
            db::Transaktion t(v);
            auto einf = v.prepare("insert into Prognose (Datum, kid, gid, p01, p02, p48, p96) values (?,?,?,?,?,?,?)");
            // Rows in an order other than the new key's; whole numbers,
            // fractions of a single, nulls.
            for (int kid = 30; kid >= 1; kid -= 7)
                for (int gid : {3, 0})
                    for (double tag = 45003; tag >= 45000; tag -= 1)
                        einf.execute({db::Wert::datum(tag), db::Wert(kid), db::Wert(gid), db::Wert(0.1f * kid),
                                      db::Wert(2.0), db::Wert(), db::Wert(static_cast<float>(tag - 45000) / 3)});
            if (f.doppelt) einf.execute({db::Wert::datum(45000), db::Wert(2), db::Wert(0), db::Wert(1.5), db::Wert(1),
                                         db::Wert(1), db::Wert(1)});
            t.commit();
            vorher = prognoseZeilen(v);
        }
        oeffne();
        EXPECT_EQ(prognoseZeilen(gDBVerbindung), vorher);
        if (f.umgestellt) EXPECT_EQ(prognoseSchluessel(gDBVerbindung), (std::vector<std::string>{"gid", "Datum", "kid"}));
        else EXPECT_TRUE(prognoseSchluessel(gDBVerbindung).empty());
        EXPECT_FALSE(gDBVerbindung.hatTabelle("Prognose_Neu"));
        // Opened again, the file stays as it is.
        const std::string erst = abbild(gDBVerbindung);
        gDBVerbindung.close();
        oeffne();
        EXPECT_EQ(abbild(gDBVerbindung), erst);
        gDBVerbindung.close();
    }
}

// The customer import looks every row up by its customer number: in a new
// file and in an upgraded one without the index, that lookup uses an index
// instead of reading the whole table.
TEST_F(DatenTest, KundennummernSuchenUeberEinenIndex) {
    for (bool ohneIndex : {false, true}) {
        SCOPED_TRACE(ohneIndex ? "aufgeruestete Datei" : "neue Datei");
        if (ohneIndex) {
            db::Verbindung v;
            v.open(ordner.datei());
            v.execute("drop index if exists KundenKundennummer");
            v.close();
        }
        oeffne();
        std::string plan;
        for (Recordset r(gDBVerbindung,
                         "explain query plan select * from Kunden where Kundennummer='k1' order by KID");
             !r.eof(); r.moveNext())
            plan += r.field(r.fieldCount() - 1).alsTextOderLeer() + "\n";
        EXPECT_NE(plan.find("KundenKundennummer"), std::string::npos) << plan;
        gDBVerbindung.close();
    }
}
