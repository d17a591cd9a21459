// A long operation lets window events through while it works: a close of the
// main window or a second long operation arriving then must not run under it.
#include "Umgebung.h"

#include "engine/Lauf.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/xl/Anwendung.h"
#include "shell/MDIZentrale.h"
#include "shell/Start.h"

#include <QAction>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;
namespace fs = std::filesystem;

namespace {

const char* const kKundenimportLaeuft = "Es läuft bereits ein Kundenimport. Bitte warten Sie, bis er beendet ist.";
const char* const kKundenimportBeenden =
    "Es läuft noch ein Kundenimport. Tembra kann erst beendet werden, wenn er abgeschlossen ist.";

class LangerVorgang : public FensterTest {
protected:
    // The program started on a new data folder with the real services, as a
    // user starts it: closing the window runs the shut-down.
    void SetUp() override {
        FensterTest::SetUp();
        ordner = neuerDatenordner() + "/";
        w = std::make_unique<MDIZentrale>();
        auto d = testDienste(*w);
        d.warteSekundenSperre = 1;
        StartParameter p;
        p.kommandozeile = "/dp:" + ordner;
        p.programmOrdner = (wurzel / "programm").string();
        fs::create_directories(p.programmOrdner);
        ASSERT_FALSE(w->MDIForm_Load(p, d).beenden);
        ASSERT_TRUE(gExcelApp);
        gImportInfoDatum = konv::jetzt(); // the import rules were shown today
        skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }
    void TearDown() override {
        skript.beiEreignissen(nullptr);
        if (w && !w->entladen()) w->close();
        w.reset();
        FensterTest::TearDown();
    }

    // A customer workbook of `n` customers, written by the program's own
    // export; the customers are removed again, so the import adds them.
    std::string kundenmappe(int n) {
        gDBVerbindung.execute("insert into Vertragspartner (FirmenName) values ('Werke')");
        gDBVerbindung.execute("insert into Lademodelle (ModellName) values ('LM')");
        Datenbankarbeit::legeWetterPunktAn("Ort");
        for (int i = 1; i <= n; ++i)
            gDBVerbindung.execute(
                "insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, "
                "AnlagenTyp, AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, "
                "JahresHeizEBedarf, JVBWert, VertragsPartner, Abrechnungsmonat, StdPrognoseArt) values "
                "(?, 'DE1', 'Anna', 'Albers', 'Weg 1', '12345', 'Stadt', 1, 1990, 8, 1, 1, 1, 12.5, 3000, 1, 1, 1)",
                {db::Wert("M" + std::to_string(i))});
        const std::string pfad = ordner + "Kunden.xlsx";
        skript.antworteDatei(pfad);
        w->aktion("mnuDBKundenExport")->trigger();
        EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{std::to_string(n) + " Kunden wurden exportiert."});
        gDBVerbindung.execute("delete from Kunden");
        skript.leere();
        return pfad;
    }
    long kunden() { return db::Recordset(gDBVerbindung, "select count(*) from Kunden").field(0).alsLong(); }

    std::string ordner;
    std::unique_ptr<MDIZentrale> w;
};

} // namespace

TEST_F(LangerVorgang, ACustomerImportUnderWayKeepsTheProgramOpenAndRefusesASecondOperation) {
    const std::string pfad = kundenmappe(7);
    int ereignisse = 0;
    bool zweiterLaufAbgewiesen = false;
    skript.beiEreignissen([&] {
        if (++ereignisse != 3) return; // inside the row loop
        // The user closes the main window, then starts other long operations from the menu.
        w->close();
        for (const char* n : {"mnuDBKundenImport", "mnuDBKundenExport", "mnuDBWetterImport", "mnuDBLmImportieren",
                              "mnuDBcomp"})
            w->aktion(n)->trigger();
        zweiterLaufAbgewiesen = lauf::weistZweitenLaufAb();
    });
    skript.antworteDatei(pfad);
    w->aktion("mnuDBKundenImport")->trigger();

    EXPECT_GE(ereignisse, 3);
    EXPECT_FALSE(w->entladen());
    EXPECT_TRUE(gDBVerbindung.isOpen());
    EXPECT_TRUE(gExcelApp);
    EXPECT_TRUE(zweiterLaufAbgewiesen);
    EXPECT_EQ(skript.meldungsTexte(), (std::vector<std::string>{kKundenimportBeenden, kKundenimportLaeuft,
                                                                kKundenimportLaeuft, kKundenimportLaeuft,
                                                                kKundenimportLaeuft, kKundenimportLaeuft,
                                                                kKundenimportLaeuft}));
    EXPECT_EQ(skript.aufrufe(ui::AufrufArt::Datei).size(), 1u); // no second file dialog
    EXPECT_FALSE(gOptionen.mnuDBcomp.Checked);
    EXPECT_EQ(kunden(), 7); // the import went on to its end

    // Once it has ended, everything works again.
    skript.beiEreignissen(nullptr);
    skript.leere();
    EXPECT_FALSE(lauf::weistZweitenLaufAb());
    w->close();
    EXPECT_TRUE(w->entladen());
    EXPECT_FALSE(gDBVerbindung.isOpen());
    EXPECT_TRUE(skript.meldungsTexte().empty());
}

TEST_F(LangerVorgang, AWeatherImportUnderWayKeepsTheProgramOpen) {
    {
        xl::Anwendung schreiber;
        auto m = schreiber.neueMappe();
        m->blatt(1)->setzeWert(1, 1, xl::Wert("Datum"));
        for (int r = 2; r <= 6; ++r) {
            m->blatt(1)->setzeWert(r, 1, xl::Wert::datum(konv::tagNummer(2026, 3, r)));
            m->blatt(1)->setzeWert(r, 2, xl::Wert(4.25));
        }
        m->speichernUnter(ordner + "Nordstadt.xlsx");
        m->schliessen(false);
    }
    Datenbankarbeit::legeWetterPunktAn("Nordstadt");
    bool einmal = false;
    skript.beiEreignissen([&] {
        if (einmal) return;
        einmal = true;
        w->close();
        w->aktion("mnuDBKundenImport")->trigger();
    });
    skript.antworteDatei(ordner + "Nordstadt.xlsx").antworte(ui::Antwort::Ja);
    w->aktion("mnuDBWetterImport")->trigger();

    EXPECT_TRUE(einmal);
    EXPECT_FALSE(w->entladen());
    EXPECT_TRUE(gDBVerbindung.isOpen());
    const auto texte = skript.meldungsTexte();
    ASSERT_EQ(texte.size(), 3u);
    EXPECT_EQ(texte[1], "Es läuft noch ein Import von Umgebungsdaten. Tembra kann erst beendet werden, wenn er "
                        "abgeschlossen ist.");
    EXPECT_EQ(texte[2], "Es läuft bereits ein Import von Umgebungsdaten. Bitte warten Sie, bis er beendet ist.");
    EXPECT_EQ(db::Recordset(gDBVerbindung, "select count(*) from Nordstadt").field(0).alsLong(), 5);
}

TEST_F(LangerVorgang, AForecastUnderWayKeepsTheProgramOpenAndRefusesImportsAndExports) {
    const char* const laeuft = "Es läuft bereits eine Prognose. Bitte warten Sie, bis sie beendet ist.";
    {
        lauf::EinLauf laufender;
        ASSERT_TRUE(laufender.haelt());
        w->close();
        for (const char* n : {"mnuDBKundenImport", "mnuDBKundenExport", "mnuDBWetterImport", "mnuDBLmImportieren",
                              "mnuDBcomp"})
            w->aktion(n)->trigger();
        EXPECT_FALSE(w->entladen());
        EXPECT_TRUE(gDBVerbindung.isOpen());
        EXPECT_EQ(skript.meldungsTexte(),
                  (std::vector<std::string>{
                      "Es läuft noch eine Prognose. Tembra kann erst beendet werden, wenn sie abgeschlossen ist.",
                      laeuft, laeuft, laeuft, laeuft, laeuft}));
        EXPECT_TRUE(skript.aufrufe(ui::AufrufArt::Datei).empty());
    }
    w->close();
    EXPECT_TRUE(w->entladen());
}
