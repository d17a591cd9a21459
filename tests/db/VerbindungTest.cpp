#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Verbindung.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::db;

namespace {

struct TempOrdner : test::TempOrdner {
    TempOrdner() : test::TempOrdner("db") {}
};

struct DbTest : ::testing::Test {
    TempOrdner ordner;
    std::string datei = ordner.datei("data.ypr");
    Verbindung v;
    void SetUp() override {
        Verbindung::legeDateiAn(datei);
        v.open(datei);
    }
};

template <class F>
DbFehler fangeDbFehler(F f) {
    try {
        f();
    } catch (const DbFehler& e) {
        return e;
    }
    ADD_FAILURE() << "no DbFehler";
    return DbFehler(0, 0, "");
}

template <class F>
Fehler fangeFehler(F f) {
    try {
        f();
    } catch (const Fehler& e) {
        return e;
    }
    ADD_FAILURE() << "no Fehler";
    return Fehler(0, "");
}

} // namespace

TEST(Verbindung, OeffnetNurVorhandeneDatei) {
    TempOrdner o;
    Verbindung v;
    auto e = fangeDbFehler([&] { v.open(o.datei("data.ypr")); });
    EXPECT_EQ(e.nummer(), kProviderFehler);
    EXPECT_EQ(e.hilfeKontext(), 5003024);
    EXPECT_FALSE(fs::exists(o.datei("data.ypr")));
    EXPECT_FALSE(fs::exists(o.datei("data.lqz")));
    EXPECT_FALSE(v.isOpen());
}

TEST(Verbindung, KeineDatenbankDatei) {
    TempOrdner o;
    { std::ofstream(o.datei("data.ypr")) << "das ist keine Datenbank, sondern ein Text mit genug Bytes fuer einen Kopf......................................................"; }
    Verbindung v;
    auto e = fangeDbFehler([&] { v.open(o.datei("data.ypr")); });
    EXPECT_EQ(e.nummer(), kProviderFehler);
    EXPECT_FALSE(fs::exists(o.datei("data.lqz")));
}

TEST_F(DbTest, SperrdateiWaehrendOffenUndZweitesOeffnenScheitert) {
    EXPECT_TRUE(fs::exists(ordner.datei("data.lqz")));
    Verbindung zweite;
    auto e = fangeDbFehler([&] { zweite.open(datei); });
    EXPECT_EQ(e.beschreibung(), "Couldn't use ''; file already in use.");
    EXPECT_EQ(e.nummer(), kProviderFehler);
    EXPECT_FALSE(zweite.isOpen());
    EXPECT_TRUE(v.isOpen());
    v.close();
    EXPECT_FALSE(fs::exists(ordner.datei("data.lqz")));
    zweite.open(datei);
    EXPECT_TRUE(zweite.isOpen());
}

TEST_F(DbTest, SperreInAnderemProzess) {
    v.close();
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    pid_t kind = ::fork();
    if (kind == 0) {
        Verbindung k;
        k.open(datei);
        char c = 'x';
        (void)!::write(rohr[1], &c, 1);
        ::sleep(2);
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(rohr[0], &c, 1), 1);
    auto e = fangeDbFehler([&] { v.open(datei); });
    EXPECT_EQ(e.beschreibung(), kTextDateiInBenutzung);
    ::kill(kind, SIGKILL);
    int status;
    ::waitpid(kind, &status, 0);
    // A lock file left by a program that died holds no lock.
    v.open(datei);
    EXPECT_TRUE(v.isOpen());
}

TEST_F(DbTest, FehlerCodesDerAnweisungen) {
    v.execute("create table T (Datum datetime CONSTRAINT idx_dat PRIMARY KEY, A single)");
    struct Fall {
        const char* sql;
        long nummer;
        long kontext;
    } faelle[] = {
        {"create table T (x int)", kFehlerImBefehl, 5003010},
        {"select * from Fehlt", kTabelleFehlt, 5003011},
        {"alter table T add column A single", kFehlerImBefehl, 5003380},
        {"alter table T add column a single", kFehlerImBefehl, 5003380},
        {"create table select (x int)", kFehlerImBefehl, 5003141},
        {"insert into T (Datum, Gibts) values (1, 2)", kFehlerImBefehl, 5003127},
    };
    for (const auto& f : faelle) {
        auto e = fangeDbFehler([&] { v.execute(f.sql); });
        EXPECT_EQ(e.nummer(), f.nummer) << f.sql;
        EXPECT_EQ(e.hilfeKontext(), f.kontext) << f.sql << ": " << e.beschreibung();
    }
    v.execute("insert into T values (1, 2)");
    auto e = fangeDbFehler([&] { v.execute("insert into T values (1, 3)"); });
    EXPECT_EQ(e.hilfeKontext(), 5003022);
    EXPECT_EQ(hilfeKontext(e), 5003022);
}

TEST_F(DbTest, TypenNachDeklaration) {
    v.execute("create table T (D datetime, A single, B double, I int, L long, W bit, S Text(3), "
              "N single)");
    v.execute("insert into T values (45000.5, 12.5, 0.1, 7, -3, True, 'ab', null)");
    Recordset r(v, "T");
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field("d").art(), WertArt::Datum);
    EXPECT_DOUBLE_EQ(r.field("D").alsDatum(), 45000.5);
    EXPECT_EQ(r.field(1).art(), WertArt::Single);
    EXPECT_EQ(r.field(1).alsSingle(), 12.5f);
    EXPECT_EQ(r.field("B").art(), WertArt::Double);
    EXPECT_EQ(r.field("I").art(), WertArt::Long);
    EXPECT_EQ(r.field("L").alsLong(), -3);
    EXPECT_EQ(r.field("W").art(), WertArt::Boolean);
    EXPECT_TRUE(r.field("W").alsBool());
    EXPECT_EQ(r.field("S").alsText(), "ab");
    EXPECT_TRUE(r.isNull("N"));
    EXPECT_EQ(r.fieldIndex("s", true), -1);
    EXPECT_EQ(r.fieldIndex("S", true), 6);
    // Yes/No columns store -1.
    Recordset roh(v, "select W + 0 as x, sum(A) as s, count(*) as n from T");
    EXPECT_EQ(roh.field("x").alsLong(), -1);
    EXPECT_EQ(roh.field("s").art(), WertArt::Double);
    EXPECT_EQ(roh.field("n").art(), WertArt::Long);
    r.moveNext();
    EXPECT_TRUE(r.eof());
    EXPECT_EQ(fangeFehler([&] { (void)r.field(0); }).nummer(), kKeinAktuellerDatensatz);
    r.moveFirst();
    EXPECT_EQ(fangeFehler([&] { (void)r.field("Gibts"); }).nummer(), kElementNichtGefunden);
    EXPECT_EQ(fangeFehler([&] { (void)r.field("N").alsText(); }).nummer(), kUngueltigeNull);
}

TEST_F(DbTest, TrueFalseInTextBleibenText) {
    v.execute("create table T (W bit, S Text(20))");
    v.execute("insert into T values (false, 'True or False')");
    Recordset r(v, "select * from T where W = False");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field("S").alsText(), "True or False");
}

TEST_F(DbTest, GebundeneParameterUndAnweisung) {
    v.execute("create table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, S Text(50), A single)");
    v.execute("insert into T (S, A) values (?, ?)", {Wert("O'Brien; drop table T"), Wert(1.5f)});
    Anweisung a = v.prepare("insert into T (S, A) values (?, ?)");
    for (int i = 0; i < 3; ++i) a.execute({Wert("x" + std::to_string(i)), Wert(static_cast<float>(i))});
    Recordset r(v, "select * from T where S = ?", {Wert("O'Brien; drop table T")});
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field("A").alsSingle(), 1.5f);
    Anweisung q = v.prepare("select count(*) from T where A >= ?");
    EXPECT_EQ(q.query({Wert(1.0)}).field(0).alsLong(), 3);
    EXPECT_EQ(q.query({Wert(2.0)}).field(0).alsLong(), 1);
    EXPECT_EQ(fangeDbFehler([&] { a.execute({Wert(1)}); }).nummer(), kFehlerImBefehl);
}

TEST_F(DbTest, TransaktionenVerschachteltUndRollback) {
    v.execute("create table T (x int)");
    {
        Transaktion t(v);
        v.execute("insert into T values (1)");
        {
            Transaktion innen(v);
            v.execute("insert into T values (2)");
        } // rolled back
        t.commit();
    }
    {
        Transaktion t(v);
        v.execute("insert into T values (3)");
    }
    Recordset r(v, "select x from T");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(0).alsLong(), 1);
    EXPECT_EQ(v.transaktionsTiefe(), 0);
}

// A second connection beside the first (a forecast's day writer) commits on
// its own: its transaction waits for the first one's write lock, the last
// inserted id is each connection's own, and it takes no lock file and leaves
// the file's mode alone when it closes.
TEST_F(DbTest, ZweiteVerbindungSchreibtFuerSich) {
    v.execute("create table T (id integer primary key autoincrement, x int)");
    v.execute("create table U (id integer primary key autoincrement, x int)");
    v.execute("insert into U (x) values (0), (0), (0)");
    Verbindung daneben;
    daneben.oeffneNeben(v);
    EXPECT_EQ(daneben.skalar("pragma journal_mode").alsText(), "wal");
    EXPECT_EQ(daneben.skalar("pragma busy_timeout").alsLong(), kSperrWartezeitMs);
    {
        Transaktion t(v);
        v.execute("insert into T (x) values (1)");
        const int64_t meine = v.letzteId();
        std::thread schreiber([&] {
            // Waits for the first one's write lock, then commits its own row.
            Transaktion u(daneben);
            daneben.execute("insert into U (x) values (2)");
            u.commit();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(v.letzteId(), meine);
        t.commit();
        schreiber.join();
    }
    EXPECT_EQ(daneben.letzteId(), 4);
    {
        // Its rows committed, the first one's rollback leaves them.
        Transaktion t(v);
        v.execute("insert into T (x) values (3)");
    }
    Recordset r(v, "select x from T");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(0).alsLong(), 1);
    EXPECT_EQ(v.skalar("select count(*) from U where x=2").alsLong(), 1);
    daneben.close();
    EXPECT_TRUE(v.isOpen());
    EXPECT_EQ(v.skalar("pragma journal_mode").alsText(), "wal");
    EXPECT_TRUE(fs::exists(Verbindung::sperrDateiZu(datei)));
}

// Every write begins immediately, so another program's write lock is
// waited for at every kind of write: a transaction that reads before it
// writes, a single statement that reads before it writes, a prepared
// statement and a recordset's new row. Begun deferred, the first two would
// fail as soon as the other program committed (their snapshot is stale then).
TEST_F(DbTest, SchreibenWartetAufDieSperreEinesAnderenProgramms) {
    v.execute("create table T (x int)");
    v.execute("insert into T values (0)");
    const struct {
        const char* name;
        std::function<void()> schreibe;
    } faelle[] = {
        {"Transaktion",
         [&] {
             Transaktion t(v);
             const long n = v.skalar("select count(*) from T").alsLong();
             v.execute("insert into T values (?)", {Wert(static_cast<int32_t>(n))});
             t.commit();
         }},
        {"Anweisung", [&] { v.execute("insert into T select max(x) + 1 from T"); }},
        {"vorbereitet", [&] { v.prepare("update T set x = x + 0 where x = (select max(x) from T)").execute(); }},
        {"Recordset",
         [&] {
             Recordset r(v, "select * from T", Sperre::Optimistisch);
             r.addNew();
             r.setField("x", Wert(99));
             r.update();
         }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        sqlite3* anderer = nullptr;
        ASSERT_EQ(sqlite3_open_v2(datei.c_str(), &anderer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(anderer, "begin immediate; insert into T values (-1)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::thread haelt([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(anderer, "commit", nullptr, nullptr, nullptr);
        });
        const auto vorher = std::chrono::steady_clock::now();
        const long zeilen = v.skalar("select count(*) from T").alsLong();
        EXPECT_NO_THROW(fall.schreibe());
        EXPECT_GE(std::chrono::steady_clock::now() - vorher, std::chrono::milliseconds(250)); // it waited
        haelt.join();
        sqlite3_close(anderer);
        EXPECT_GE(v.skalar("select count(*) from T").alsLong(), zeilen + 1);
        EXPECT_EQ(v.transaktionsTiefe(), 0);
    }
}

TEST_F(DbTest, AddNewUndUpdate) {
    v.execute("create table Lademodelle (MID INTEGER PRIMARY KEY AUTOINCREMENT, ModellName "
              "Text(50), ParameterListe Text(255), Aktiv bit, Wert single)");
    Recordset r(v, "select * from Lademodelle", Sperre::Optimistisch);
    ASSERT_TRUE(r.updatable());
    r.addNew();
    r.setField("ModellName", Wert("Modell_1"));
    r.setField("Aktiv", Wert(true));
    r.setField("Wert", Wert("12,5"));
    r.update();
    EXPECT_EQ(r.field("MID").alsLong(), 1);
    r.addNew();
    r.setField(1, Wert("Zweites"));
    r.moveFirst(); // writes the pending row
    EXPECT_EQ(r.recordCount(), 2);
    r.setField("ParameterListe", Wert("TMittel,Wind-"));
    r.update();
    EXPECT_EQ(fangeFehler([&] { r.setField("Wert", Wert("abc")); }).nummer(), kTypenUnvertraeglich);
    r.cancelUpdate();

    Recordset pruef(v, "select * from Lademodelle order by MID");
    ASSERT_EQ(pruef.recordCount(), 2);
    EXPECT_EQ(pruef.field("ParameterListe").alsText(), "TMittel,Wind-");
    EXPECT_EQ(pruef.field("Wert").alsSingle(), 12.5f);
    Recordset aktiv(v, "select Aktiv + 0 from Lademodelle where MID = 1");
    EXPECT_EQ(aktiv.field(0).alsLong(), -1);
    pruef.moveNext();
    EXPECT_EQ(pruef.field("ModellName").alsText(), "Zweites");
    EXPECT_EQ(pruef.field("MID").alsLong(), 2);

    // Snapshot until requery.
    v.execute("delete from Lademodelle where MID = 2");
    EXPECT_EQ(pruef.recordCount(), 2);
    pruef.requery();
    EXPECT_EQ(pruef.recordCount(), 1);

    Recordset nurLesen(v, "select * from Lademodelle");
    EXPECT_EQ(fangeFehler([&] { nurLesen.setField(0, Wert(5)); }).nummer(), kNichtAktualisierbar);
}

TEST_F(DbTest, LoeschenDerAktuellenZeile) {
    v.execute("create table T (x int)");
    v.execute("insert into T values (1); insert into T values (2); insert into T values (3)");
    Recordset r(v, "select * from T where x >= 2", Sperre::Optimistisch);
    r.deleteCurrent();
    EXPECT_EQ(r.field(0).alsLong(), 3);
    EXPECT_EQ(Recordset(v, "select count(*) from T").field(0).alsLong(), 2);
}

TEST(SqlText, Literale) {
    EXPECT_EQ(sqlZahl(12.5), "12.5");
    EXPECT_EQ(sqlTag(22.0 / 24.0), "0.916666666666667");
    EXPECT_EQ(sqlTag(1.25), "1.25");
    EXPECT_EQ(sqlTag(45000), "45000");
    EXPECT_EQ(sqlText("O'Brien"), "'O''Brien'");
    EXPECT_EQ(sqlText(""), "''");
    EXPECT_EQ(sqlBool(true), "-1");
    struct {
        const char* name;
        bool gut;
    } faelle[] = {{"TMittel", true}, {"A_1", true}, {"a", true}, {"", false},
                  {"_x", false},     {"2Tage", false}, {"Glätte", false}, {"a b", false},
                  {"x;drop", false}, {"Wind-", false}};
    for (auto& f : faelle) EXPECT_EQ(istSqlBezeichner(f.name), f.gut) << f.name;
    auto e = fangeDbFehler([] { (void)sqlBezeichner("x'y"); });
    EXPECT_EQ(e.hilfeKontext(), 5003141);
    EXPECT_EQ(sqlBezeichnerQuoted("Select"), "\"Select\"");
}

TEST(Wert, Umwandlungen) {
    EXPECT_EQ(Wert(12.5).alsText(), "12,5");
    EXPECT_EQ(Wert(true).alsText(), "Wahr");
    EXPECT_EQ(Wert(false).alsText(), "Falsch");
    EXPECT_EQ(Wert(0.1f).alsText(), "0,1");
    EXPECT_EQ(Wert::datum(36884).alsText(), "24.12.2000");
    EXPECT_EQ(Wert::datum(36884.5).alsText(), "24.12.2000 12:00:00");
    EXPECT_EQ(Wert(12.5).alsLong(), 12);
    EXPECT_EQ(Wert(13.5).alsByte(), 14);
    EXPECT_EQ(Wert("Wahr").alsBool(), true);
    EXPECT_EQ(fangeFehler([] { (void)Wert(300).alsByte(); }).nummer(), kUeberlauf);
    EXPECT_EQ(fangeFehler([] { (void)Wert("x").alsDouble(); }).nummer(), kTypenUnvertraeglich);
}

TEST_F(DbTest, TabelleKopierenMitTypenOhneSchluessel) {
    v.execute("create table Ort1 (Datum date CONSTRAINT Schluessel Primary Key, TMittel_p single,TMittel_ist single)");
    v.execute("insert into Ort1 values (45000, 1.5, null)");
    v.kopiereTabelle("Ort1", "Ort2");
    Recordset r(v, "Ort2");
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field("Datum").art(), WertArt::Datum);
    EXPECT_EQ(r.field("TMittel_p").art(), WertArt::Single);
    EXPECT_TRUE(r.isNull("TMittel_ist"));
    v.execute("insert into Ort2 values (45000, 2, 2)"); // no key any more
    EXPECT_EQ(fangeDbFehler([&] { v.kopiereTabelle("Ort1", "ort2"); }).hilfeKontext(), 5003010);
    EXPECT_EQ(fangeDbFehler([&] { v.kopiereTabelle("Fehlt", "Ort3"); }).nummer(), kTabelleFehlt);
    EXPECT_EQ(fangeDbFehler([&] { v.kopiereTabelle("Ort1", "Ort 3"); }).hilfeKontext(), 5003141);
    EXPECT_FALSE(v.hatTabelle("Ort3"));
    EXPECT_EQ(v.skalar("select count(*) from Ort2").alsLong(), 2);
    EXPECT_TRUE(v.skalar("select Datum from Ort2 where Datum = ?", {Wert(1)}).istNull());
}

TEST_F(DbTest, AnweisungNachDemSchliessen) {
    v.execute("create table T (x int)");
    Anweisung a = v.prepare("insert into T values (?)");
    a.execute({Wert(1)});
    v.close();
    EXPECT_THROW(a.execute({Wert(2)}), DbFehler);
    v.open(datei);
    EXPECT_THROW(a.execute({Wert(3)}), DbFehler);
    EXPECT_EQ(v.skalar("select count(*) from T").alsLong(), 1);
}

TEST_F(DbTest, GehalteneAnweisungHaeltDieDateiNachDemSchliessenNichtFest) {
    v.execute("create table T (x int)");
    Anweisung a = v.prepare("select x from T");
    (void)a.query();
    v.close();
    // Another connection can read and write the file at once.
    Verbindung andere;
    andere.open(datei);
    andere.execute("insert into T values (1)");
    EXPECT_EQ(andere.skalar("select count(*) from T").alsLong(), 1);
    EXPECT_THROW(a.query(), DbFehler);
}

TEST_F(DbTest, BewegenUndAenderungVerwerfen) {
    v.execute("create table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, S Text(10))");
    for (const char* s : {"a", "b", "c"}) v.execute("insert into T (S) values (?)", {Wert(s)});
    Recordset r(v, "select * from T order by ID", Sperre::Optimistisch);
    EXPECT_TRUE(r.bof() == false);
    r.moveLast();
    EXPECT_EQ(r.field("S").alsText(), "c");
    r.movePrevious();
    EXPECT_EQ(r.field("S").alsText(), "b");
    r.setAbsolutePosition(0);
    EXPECT_EQ(r.field("S").alsText(), "a");
    EXPECT_EQ(fangeFehler([&] { r.setAbsolutePosition(3); }).nummer(), kKeinAktuellerDatensatz);
    // A change that is dropped leaves row and table as they were.
    r.setField("S", Wert("x"));
    EXPECT_TRUE(r.editing());
    r.cancelUpdate();
    EXPECT_EQ(r.field("S").alsText(), "a");
    r.addNew();
    r.setField("S", Wert("neu"));
    r.cancelUpdate();
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_EQ(v.skalar("select count(*) from T").alsLong(), 3);
    // A change written by a move shows after requery; the order stays.
    r.moveFirst();
    r.setField("S", Wert("A"));
    r.moveNext();
    r.requery();
    EXPECT_EQ(r.field("S").alsText(), "A");
    EXPECT_EQ(r.absolutePosition(), 0);
    EXPECT_EQ(r.wert(2, 1).alsText(), "c");
    // A join cannot be written.
    Recordset j(v, "select a.S, b.S from T a inner join T b on a.ID = b.ID", Sperre::Optimistisch);
    EXPECT_FALSE(j.updatable());
    EXPECT_EQ(j.recordCount(), 3);
}

TEST_F(DbTest, RequeryMitGebundenenWertenZeigtNeueZeilen) {
    v.execute("create table T (ID INTEGER PRIMARY KEY AUTOINCREMENT, G long, S Text(10))");
    v.execute("insert into T (G, S) values (1, 'a'), (2, 'b')");
    // The snapshot of each way to run a query with values: opened directly,
    // through a prepared statement and through the connection's kept queries.
    Anweisung q = v.prepare("select * from T where G = ?");
    std::vector<Recordset> rs;
    rs.emplace_back(v, "select * from T where G = ?", std::vector<Wert>{Wert(1)});
    rs.push_back(q.query({Wert(1)}));
    rs.push_back(v.abfrage("select * from T where G = ?", {Wert(1)}));
    v.execute("insert into T (G, S) values (1, 'c'), (2, 'd')");
    for (auto& r : rs) {
        EXPECT_EQ(r.recordCount(), 1);
        r.requery();
        ASSERT_EQ(r.recordCount(), 2) << r.source();
        r.moveNext();
        EXPECT_EQ(r.field("S").alsText(), "c");
    }
}

TEST(DbBeschreibung, GermanDescriptionsOfTheFileFailures) {
    struct Fall {
        int code;
        const char* teil; // nullptr: no description of its own
    } faelle[] = {
        {SQLITE_BUSY, "von einem anderen Programm gesperrt"},
        {SQLITE_BUSY_SNAPSHOT, "von einem anderen Programm gesperrt"},
        {SQLITE_LOCKED, "gesperrt"},
        {SQLITE_READONLY, "schreibgeschützt"},
        {SQLITE_READONLY_DBMOVED, "schreibgeschützt"},
        {SQLITE_FULL, "Datenträger ist voll"},
        {SQLITE_NOTADB, "keine Datenbank"},
        {SQLITE_CANTOPEN, "lässt sich nicht öffnen"},
        {SQLITE_CORRUPT, "beschädigt"},
        {SQLITE_CONSTRAINT, "verletzt eine Regel"},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "verletzt eine Regel"},
        {SQLITE_IOERR_WRITE, "Ein-/Ausgabefehler"},
        {SQLITE_ERROR, nullptr}, // statement errors keep the engine's text
        {SQLITE_OK, nullptr},
    };
    for (const auto& f : faelle) {
        const std::string b = beschreibungZuCode(f.code);
        if (!f.teil) EXPECT_EQ(b, "") << f.code;
        else EXPECT_NE(b.find(f.teil), std::string::npos) << f.code << ": " << b;
    }
}

TEST_F(DbTest, FailingStatementsAreDescribedInGermanWithTheEnginesTextInBrackets) {
    v.execute("create table Nordstadt (Datum date primary key, TMittel_p single)");
    struct Fall {
        const char* sql;
        long nummer, hilfe;
        const char* beschreibung;
    } faelle[] = {
        {"select * from select", kFehlerImBefehl, 5003141,
         "Die Anweisung ist fehlerhaft (Syntaxfehler). (near \"select\": syntax error)"},
        {"select * from Suedtal", kTabelleFehlt, 5003011,
         "Die Datenbank hat keine Tabelle dieses Namens. (no such table: Suedtal)"},
        {"select Wind_p from Nordstadt", kFehlerImBefehl, 5003127,
         "Die Tabelle hat keine Spalte dieses Namens. (no such column: Wind_p)"},
        {"insert into Nordstadt (Datum, Wind_p) values (1, 2)", kFehlerImBefehl, 5003127,
         "Die Tabelle hat keine Spalte dieses Namens. (table Nordstadt has no column named Wind_p)"},
        {"alter table Nordstadt add column TMittel_p single", kFehlerImBefehl, 5003380,
         "Die Tabelle hat schon eine Spalte dieses Namens. (duplicate column name: TMittel_p)"},
        {"create table Nordstadt (Datum date)", kFehlerImBefehl, 5003010,
         "Eine Tabelle oder ein Index dieses Namens besteht schon. (table Nordstadt already exists)"},
        {"select * from Nordstadt where", kFehlerImBefehl, 5003141,
         "Die Anweisung ist unvollständig (Syntaxfehler). (incomplete input)"},
        {"select gibtsnicht(1)", kFehlerImBefehl, 5003000,
         "Die Anweisung ruft eine Funktion auf, die die Datenbank nicht kennt. (no such function: gibtsnicht)"},
    };
    for (const auto& f : faelle) {
        auto e = fangeDbFehler([&] { v.execute(f.sql); });
        EXPECT_EQ(e.nummer(), f.nummer) << f.sql;
        EXPECT_EQ(e.hilfeKontext(), f.hilfe) << f.sql;
        EXPECT_EQ(e.beschreibung(), f.beschreibung) << f.sql;
        // a query fails the same way
        EXPECT_EQ(fangeDbFehler([&] { Recordset rs(v, f.sql); }).beschreibung(), f.beschreibung) << f.sql;
    }
    // what the layer finds itself is German too
    EXPECT_EQ(fangeDbFehler([&] { Recordset rs(v, " "); }).beschreibung(), "Die Anweisung ist leer.");
    EXPECT_EQ(fangeDbFehler([&] { v.execute("select ?", {}); }).beschreibung(),
              "Die Anweisung hat 1 Platzhalter, übergeben wurden 0 Werte.");
    EXPECT_EQ(fangeDbFehler([&] { v.spaltenNamen("Suedtal"); }).beschreibung(),
              "Die Datenbank hat keine Tabelle 'Suedtal'.");
}

TEST_F(DbTest, FailuresOfTheFileCarryTheGermanDescriptionAndKeepTheirNumbers) {
    v.execute("create table T (K long primary key)");
    v.execute("insert into T values (1)");
    auto doppelt = fangeDbFehler([&] { v.execute("insert into T values (1)"); });
    EXPECT_EQ(doppelt.hilfeKontext(), 5003022);
    EXPECT_EQ(doppelt.beschreibung().rfind("Ein Wert verletzt eine Regel", 0), 0u) << doppelt.beschreibung();
    EXPECT_NE(doppelt.beschreibung().find("UNIQUE constraint failed: T.K"), std::string::npos);
    v.close();

    const std::string text = ordner.datei("text.ypr");
    std::ofstream(text) << "Dies ist keine Datenbank, sondern ein Brief an die Stadtwerke.\n";
    auto keine = fangeDbFehler([&] { v.open(text); });
    EXPECT_EQ(keine.nummer(), kProviderFehler);
    EXPECT_EQ(keine.hilfeKontext(), 5003343);
    EXPECT_NE(keine.beschreibung().find("Die Datei ist keine Datenbank."), std::string::npos) << keine.beschreibung();
    EXPECT_FALSE(fs::exists(ordner.datei("text.lqz")));
}

TEST_F(DbTest, OtherProgramsReadBesideItAndAWriteLockIsWaitedForThenReported) {
    v.execute("create table Kunden (KID long primary key)");
    v.execute("insert into Kunden values (1)");
    sqlite3* anderer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(datei.c_str(), &anderer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    auto zaehle = [&] {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(anderer, "select count(*) from Kunden", -1, &s, nullptr), SQLITE_OK);
        const int rc = sqlite3_step(s);
        const int n = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    // A read transaction held by the other program does not stop this one's commits.
    ASSERT_EQ(sqlite3_exec(anderer, "begin; select count(*) from Kunden", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Transaktion t(v);
        v.execute("insert into Kunden values (2)");
        EXPECT_EQ(zaehle(), 1); // reading while this one writes
        t.commit();
    }
    EXPECT_EQ(zaehle(), 1); // its snapshot
    ASSERT_EQ(sqlite3_exec(anderer, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(zaehle(), 2);

    // A write lock held beyond the wait fails with the German description; nothing is written.
    ASSERT_EQ(sqlite3_exec(anderer, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(v.roh(), 200);
    const auto vorher = std::chrono::steady_clock::now();
    auto e = fangeDbFehler([&] {
        Transaktion t(v);
        v.execute("insert into Kunden values (3)");
        t.commit();
    });
    EXPECT_GE(std::chrono::steady_clock::now() - vorher, std::chrono::milliseconds(150)); // it waited
    EXPECT_EQ(e.nummer(), kProviderFehler);
    EXPECT_EQ(e.hilfeKontext(), 5003045);
    EXPECT_NE(e.beschreibung().find("von einem anderen Programm gesperrt"), std::string::npos) << e.beschreibung();
    ASSERT_EQ(sqlite3_exec(anderer, "rollback", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(zaehle(), 2);
    EXPECT_EQ(v.skalar("select count(*) from Kunden").alsLong(), 2);
    sqlite3_close(anderer);

    // Closed, the file is one file again in the old journal mode.
    v.close();
    EXPECT_FALSE(fs::exists(datei + "-wal"));
    sqlite3* pruefer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(datei.c_str(), &pruefer, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(pruefer, "pragma journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
    sqlite3_finalize(s);
    sqlite3_close(pruefer);
}
