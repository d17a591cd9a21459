/*
 * Creates the example data folder and checks that database, job file and weather workbook fit
 * together as the batch tests need them. The database is opened through the global connection, so
 * its state is reset first and the connection closed at the end. The queries then go from the
 * customers over the groups to the weather tables, and the first date in the workbook is looked up
 * in the database.
 */
#include "beispieldaten/Beispieldaten.h"
#include "beispieldaten/Wettermappe.h"
#include "platform/xl/Anwendung.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/db/Recordset.h"
#include "platform/os/IniDatei.h"
#include "shell/Optionen.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tembra;

TEST(Beispieldaten, FolderHoldsWhatTheExampleJobNeeds) {
    // Declared first and so destroyed last, after the recordsets and the closing of the
    // connection.
    const test::TempOrdner platz_ordner("beispiel_test");
    const std::filesystem::path& ordner = platz_ordner.pfad();
    setzeDatenbankarbeitZurueck();
    beispieldaten::erzeugeBeispielordner(ordner.string());
    ASSERT_TRUE(fs::exists(ordner / "data.ypr"));
    EXPECT_TRUE(fs::exists(ordner / "Lademodelle" / "Speicher_TM.xlsx"));
    gDBVerbindung.open((ordner / "data.ypr").string());

    std::set<int32_t> typen;
    for (db::Recordset rs(gDBVerbindung, "select AnlagenTyp from Kunden"); !rs.eof(); rs.moveNext())
        typen.insert(rs.field(0).alsLong());
    EXPECT_EQ(typen.size(), 13u); // every heating type of the upgraded database
    // Every customer resolves all references, so the list shows all of them.
    db::Recordset liste(gDBVerbindung, shell::gibSQLCode("KundenListe"));
    // Equal to the number of types above, so a customer with a broken reference, which the list
    // would drop, shows up as a smaller count.
    EXPECT_EQ(liste.recordCount(), 13);
    db::Recordset plan(gDBVerbindung, "select count(*) from KGruppen where FahrplanGR=True");
    EXPECT_EQ(plan.field(0).alsLong(), 1);
    // No customer in two groups relevant for schedules.
    db::Recordset doppelt(gDBVerbindung,
                          "select Kunde from KGruppenLs inner join KGruppen on Gruppe=GruppenID "
                          "where FahrplanGR=True group by Kunde having count(*) > 1");
    EXPECT_TRUE(doppelt.eof());
    for (const char* ort : {"Nordstadt", "Suedtal"}) {
        db::Recordset tage(gDBVerbindung, std::string("select count(*), min(TMittel_p), max(TMittel_p) from ") + ort +
                                              " where TMittel_p is not null and TMittel_ist is not null");
        // 396 days for each town with both columns filled; a gap in either lowers the count.
        EXPECT_EQ(tage.field(0).alsLong(), 31 + 365) << ort;
        EXPECT_LT(tage.field(1).alsDouble(), 0.0);
        EXPECT_GT(tage.field(2).alsDouble(), 15.0);
    }
    const auto job = IniDatei::lade((ordner / beispieldaten::kJobDatei).string());
    EXPECT_EQ(INIfilefunc::leseEintrag(job, "Tembra-Prognose-Batch", "Anzahl"), "4");
    EXPECT_EQ(INIfilefunc::leseEintrag(job, "Prognose3", "Dateiname"), "%Vorname");
    // The weather workbook: a heading row, then two weeks the database does not hold yet.
    {
        xl::Anwendung app;
        auto mappe = app.oeffne((ordner / beispieldaten::kWettermappe).string());
        auto blatt = mappe->blatt(1);
        EXPECT_EQ(blatt->wert(1, 1).alsText(), "Datum");
        EXPECT_EQ(blatt->wert(1, 2).alsText(), "TMittel_p");
        EXPECT_EQ(blatt->wert(2, 1).alsText(), "01.01." + std::to_string(beispieldaten::kJahr + 1));
        // One heading row and 14 days make 15 rows.
        EXPECT_EQ(blatt->letzteZeile(), 15);
        db::Recordset spaeter(gDBVerbindung, "select count(*) from Nordstadt where Datum>=?",
                              {db::Wert::datum(blatt->wert(2, 1).zahl())});
        // The date is taken from the workbook's own cell and not written out here, so the check
        // follows a change of kJahr.
        EXPECT_EQ(spaeter.field(0).alsLong(), 0);
        mappe->schliessen(false);
    }
    gDBVerbindung.close();
}
