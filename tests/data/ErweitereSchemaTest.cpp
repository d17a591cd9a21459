/*
 * Tests how the schema follows the data: a new weather location gets its own table, and a
 * customer's load model adds the input columns that this table lacks. Most tests insert a row
 * themselves and then call erweitereSchema with the table name, a flag and a text, as the fixture
 * does for Ort1. The later tests go through legeWetterPunktAn, which checks the name and creates
 * row and table together. Results are read from column lists, row counts and whole-database
 * snapshots.
 */
#include "Hilfen.h"

using namespace tembra;
using namespace tembra::test;
using db::Recordset;

namespace {

struct Schema : DatenTest {
    void SetUp() override {
        DatenTest::SetUp();
        oeffne();
        gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Ort1')");
        // The row alone creates no table; this call does, and the tests below rely on Ort1 having
        // one.
        Datenbankarbeit::erweitereSchema("WetterPunkte", 1, "Ort1");
    }
    // Takes the list as a db::Wert rather than a string so that a test can also store NULL.
    void modell(const std::string& name, const db::Wert& liste) {
        gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                              {db::Wert(name), liste});
    }
    std::vector<std::string> spalten() { return gDBVerbindung.spaltenNamen("Ort1"); }
};

using Liste = std::vector<std::string>;

} // namespace

TEST_F(Schema, WettertabelleWirdAngelegt) {
    EXPECT_EQ(spalten(), (Liste{"Datum", "TMittel_p", "TMittel_ist"}));
    // Without a column list the insert needs a value for every column, so it also confirms that
    // there are exactly three.
    gDBVerbindung.execute("insert into Ort1 values (45000, 1.5, 2)");
    // The same Datum with other values must be rejected: a location holds one row per date.
    EXPECT_THROW(gDBVerbindung.execute("insert into Ort1 values (45000, 1, 1)"), db::DbFehler);
    // Another flag or table: nothing.
    Datenbankarbeit::erweitereSchema("WetterPunkte", 2, "Ort2");
    Datenbankarbeit::erweitereSchema("Vertragspartner", 1, "Ort3");
    EXPECT_FALSE(gDBVerbindung.hatTabelle("Ort2"));
    EXPECT_FALSE(gDBVerbindung.hatTabelle("Ort3"));
}

TEST_F(Schema, NurFehlendeEingabenBekommenSpalten) {
    modell("M1", db::Wert("TMittel,Wind-,Datum"));
    // The text is model name, comma, location. TMittel already has its columns, Datum is no input,
    // and "Wind-" loses its sign, so just Wind_p and Wind_ist are added.
    Datenbankarbeit::erweitereSchema("Kunden", 1, "M1,Ort1");
    EXPECT_EQ(spalten(), (Liste{"Datum", "TMittel_p", "TMittel_ist", "Wind_p", "Wind_ist"}));
    std::string vorher = abbild(gDBVerbindung);
    // A repeated call finds both columns present and must leave the database exactly as it was.
    Datenbankarbeit::erweitereSchema("Kunden", 1, "M1,Ort1");
    EXPECT_EQ(abbild(gDBVerbindung), vorher);
}

TEST_F(Schema, DoppelteUndAndersGeschriebeneEingabenFuegenNichtsDoppeltHinzu) {
    // SQLite compares column names without regard to case, so adding sonne_p after Sonne_p would
    // fail. The first spelling therefore wins: "Sonne+,sonne,SONNE-" gives one pair, Sonne_p and
    // Sonne_ist. DatumTag and T add nothing.
    struct Fall {
        const char* liste;
        Liste erwartet;
    } faelle[] = {
        {"Wind,Wind-", {"Datum", "TMittel_p", "TMittel_ist", "Wind_p", "Wind_ist"}},
        {"Sonne+,sonne,SONNE-", {"Datum", "TMittel_p", "TMittel_ist", "Sonne_p", "Sonne_ist"}},
        {"tmittel", {"Datum", "TMittel_p", "TMittel_ist"}},
        {"Datum,DatumTag,Feuchte", {"Datum", "TMittel_p", "TMittel_ist", "Feuchte_p", "Feuchte_ist"}},
        {"T", {"Datum", "TMittel_p", "TMittel_ist"}},
    };
    int n = 0;
    for (const auto& f : faelle) {
        std::string ort = "Fall" + std::to_string(n);
        // The increment comes after ort has used n, so both names share a number: Fall0 goes with
        // Modell0.
        std::string m = "Modell" + std::to_string(n++);
        // A fresh table per case keeps the columns of one case from hiding a mistake in the next.
        Datenbankarbeit::erweitereSchema("WetterPunkte", 1, ort);
        modell(m, db::Wert(f.liste));
        Datenbankarbeit::erweitereSchema("Kunden", 1, m + "," + ort);
        EXPECT_EQ(gDBVerbindung.spaltenNamen(ort), f.erwartet) << f.liste;
    }
}

TEST_F(Schema, LeereParameterlisteUndFehlerDerDatenbank) {
    modell("Leer", db::Wert());
    modell("Leer2", db::Wert(""));
    // Taken after both models are stored, so any difference comes from the extension calls. NULL
    // and an empty list must both pass without error or change.
    std::string vorher = abbild(gDBVerbindung);
    Datenbankarbeit::erweitereSchema("Kunden", 1, "Leer,Ort1");
    Datenbankarbeit::erweitereSchema("Kunden", 1, "Leer2,Ort1");
    EXPECT_EQ(abbild(gDBVerbindung), vorher);
    // No such model.
    EXPECT_THROW(Datenbankarbeit::erweitereSchema("Kunden", 1, "Fehlt,Ort1"), Fehler);
    // No such weather table.
    modell("M2", db::Wert("Wind"));
    // Caught by hand because the error's number and help context are checked too; ADD_FAILURE
    // covers the case that nothing is thrown.
    try {
        Datenbankarbeit::erweitereSchema("Kunden", 1, "M2,Ort9");
        ADD_FAILURE();
    } catch (const db::DbFehler& e) {
        EXPECT_EQ(e.nummer(), db::kTabelleFehlt);
        EXPECT_EQ(e.hilfeKontext(), 5003011);
    }
    // A location or input name that is no identifier never reaches a statement.
    modell("M3", db::Wert("Wind; drop table Kunden"));
    EXPECT_THROW(Datenbankarbeit::erweitereSchema("Kunden", 1, "M3,Ort1"), db::DbFehler);
    // M2 is a valid model here, so the refusal comes from the location part.
    EXPECT_THROW(Datenbankarbeit::erweitereSchema("Kunden", 1, "M2,Ort1 where 1"), db::DbFehler);
    EXPECT_TRUE(gDBVerbindung.hatTabelle("Kunden"));
}

TEST_F(Schema, OrtsnamenWerdenVorDemSchreibenGeprueft) {
    // A name already taken by a location, in any case, carries a different context from a reserved
    // or malformed one. Truefrost shows that a reserved word counts only as the whole name. For
    // allowed names kontext is not read.
    struct Fall {
        const char* name;
        bool erlaubt;
        long kontext;
    } faelle[] = {
        {"Neu_Ort", true, 0},       {"Select", false, 5003141}, {"table", false, 5003141},
        {"Kunden", false, 5003141}, {"prognose", false, 5003141}, {"VERLAUF", false, 5003141},
        {"sqlite_x", false, 5003141}, {"ORT1", false, 5003010}, {"ort1", false, 5003010},
        {"2Orte", false, 5003141},  {"Ort-1", false, 5003141},  {"Glätte", false, 5003141},
        {"", false, 5003141},       {"True", false, 5003141},   {"false", false, 5003141},
        {"Truefrost", true, 0},
    };
    for (const auto& f : faelle) {
        // An empty reason means the name is allowed.
        std::string grund = Datenbankarbeit::pruefeNeuenOrtsNamen(f.name);
        EXPECT_EQ(grund.empty(), f.erlaubt) << f.name << ": " << grund;
        // Counted anew in each pass, because every allowed name adds a row.
        long vorher = zahl("select count(*) from WetterPunkte");
        if (f.erlaubt) {
            int32_t oid = Datenbankarbeit::legeWetterPunktAn(f.name);
            EXPECT_EQ(zahl("select OID from WetterPunkte where OrtsName='" + std::string(f.name) + "'"), oid);
            EXPECT_EQ(gDBVerbindung.spaltenNamen(f.name), (Liste{"Datum", "TMittel_p", "TMittel_ist"}));
        } else {
            try {
                Datenbankarbeit::legeWetterPunktAn(f.name);
                ADD_FAILURE() << f.name;
            } catch (const db::DbFehler& e) {
                EXPECT_EQ(e.nummer(), db::kFehlerImBefehl);
                EXPECT_EQ(e.hilfeKontext(), f.kontext) << f.name;
                // Creating the location must report the same reason as the check on its own, so
                // the two cannot drift apart.
                EXPECT_EQ(e.beschreibung(), grund);
            }
            EXPECT_EQ(zahl("select count(*) from WetterPunkte"), vorher) << f.name;
        }
    }
    // The location row exists but its table not: a case variant is still refused.
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('OhneTabelle')");
    // The row in WetterPunkte is enough to block the name; the check cannot rely on existing
    // tables alone.
    EXPECT_FALSE(Datenbankarbeit::pruefeNeuenOrtsNamen("ohnetabelle").empty());
    // The schema extension itself refuses a reserved name.
    EXPECT_THROW(Datenbankarbeit::erweitereSchema("WetterPunkte", 1, "Prognose"), db::DbFehler);
}

TEST_F(Schema, NeuerOrtWirdGanzOderGarNichtAngelegt) {
    // The name of one of the delivered indexes passes the checks, but the
    // table cannot be created: the location row goes too.
    long vorher = zahl("select count(*) from WetterPunkte");
    // Confirms that the failure below comes from creating the table and not from the name check.
    EXPECT_TRUE(Datenbankarbeit::pruefeNeuenOrtsNamen("KundenWetterbezug").empty());
    try {
        Datenbankarbeit::legeWetterPunktAn("KundenWetterbezug");
        ADD_FAILURE();
    } catch (const db::DbFehler& e) {
        EXPECT_EQ(e.hilfeKontext(), 5003010);
    }
    EXPECT_EQ(zahl("select count(*) from WetterPunkte"), vorher);
    // Depth 0 proves the failed call closed its transaction; left open, it would swallow later
    // writes.
    EXPECT_EQ(gDBVerbindung.transaktionsTiefe(), 0);
}
