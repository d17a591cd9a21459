// The main window's customer export and import items.
#include "Umgebung.h"

#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/xl/Anwendung.h"
#include "shell/MDIZentrale.h"

#include <QAction>

using namespace tembra;
using tembra::test::FensterTest;
namespace fs = std::filesystem;

namespace {
class KundenmappeMenue : public FensterTest {};
} // namespace

TEST_F(KundenmappeMenue, ExportAndImportThroughTheFileDialog) {
    auto ordner = neuerDatenordner();
    gDBVerbindung.open(ordner + "/data.ypr");
    gDBVerbindung.execute(
        "insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, AnlagenTyp, "
        "AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, "
        "VertragsPartner, Abrechnungsmonat, StdPrognoseArt) values "
        "('M1', 'DE1', 'Anna', 'Albers', 'Weg 1', '12345', 'Stadt', 1, 1990, 8, 1, 1, 1, 12.5, 3000, 1, 1, 1)");
    gDBVerbindung.execute("insert into Vertragspartner (FirmenName) values ('Werke')");
    gDBVerbindung.execute("insert into Lademodelle (ModellName) values ('LM')");
    Datenbankarbeit::legeWetterPunktAn("Ort");
    xl::Anwendung app;
    gExcelApp = &app;
    gImportInfoDatum = konv::jetzt(); // the rules were shown today
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    auto w = std::make_unique<shell::MDIZentrale>();
    QAction* exp = w->aktion("mnuDBKundenExport");
    QAction* imp = w->aktion("mnuDBKundenImport");
    EXPECT_TRUE(exp->isEnabled());
    EXPECT_TRUE(imp->isEnabled());

    // A name without the workbook's extension (typed without one, or with
    // another) writes nothing and says why; a cancelled dialog does nothing.
    for (const std::string name : {"Kunden_export", "Kunden.xls", "Kunden.xlsx.txt"}) {
        SCOPED_TRACE(name);
        skript.leere();
        skript.antworteDatei(ordner + "/" + name);
        exp->trigger();
        ASSERT_EQ(skript.meldungsTexte().size(), 1u);
        EXPECT_EQ(skript.meldungsTexte()[0], "Es wurde nichts exportiert: der Dateiname \"" + ordner + "/" + name +
                                                 "\" endet nicht auf \".xlsx\". Bitte geben Sie den Namen mit der "
                                                 "Endung \".xlsx\" ein.");
        EXPECT_TRUE(skript.aufrufe(ui::AufrufArt::Datei).back().datei.defaultExt.empty());
        EXPECT_FALSE(fs::exists(ordner + "/" + name));
        EXPECT_FALSE(fs::exists(ordner + "/" + name + ".xlsx"));
    }
    skript.leere();
    skript.brecheDateiAb();
    exp->trigger();
    EXPECT_TRUE(skript.meldungsTexte().empty());

    skript.antworteDatei(ordner + "/Kunden.XLSX");
    exp->trigger();
    EXPECT_EQ(skript.meldungsTexte(), std::vector<std::string>{"1 Kunden wurden exportiert."});
    const auto datei = skript.aufrufe(ui::AufrufArt::Datei).back().datei;
    EXPECT_TRUE(datei.speichern);
    EXPECT_EQ(datei.flags, 8196);
    EXPECT_EQ(datei.filter, "Excel-Arbeitsmappe (*.xlsx)|*.xlsx");
    ASSERT_TRUE(fs::exists(ordner + "/Kunden.xlsx"));

    // Imported again: the customer exists, the default answer overwrites it.
    skript.leere();
    skript.antworteDatei(ordner + "/Kunden.xlsx");
    imp->trigger();
    const auto offen = skript.aufrufe(ui::AufrufArt::Datei).back().datei;
    EXPECT_FALSE(offen.speichern);
    EXPECT_EQ(offen.flags, 4100);
    ASSERT_EQ(skript.meldungsTexte().size(), 1u);
    EXPECT_EQ(skript.meldungsTexte()[0].rfind("Der Kunde Albers, Anna, Kundennummer: M1", 0), 0u);
    db::Recordset r(gDBVerbindung, "select count(*) from Kunden");
    EXPECT_EQ(r.field(0).alsLong(), 1);
    auto m = app.oeffne(ordner + "/Kunden.xlsx");
    EXPECT_EQ(m->blatt(2)->wert(3, 1).text(), "wurde überschrieben mit:");
    w.reset();
    gExcelApp = nullptr;
}
