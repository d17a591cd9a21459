// The option check marks of the main window and their interlocks.
#include "Umgebung.h"

#include "customers/frmKunden.h"
#include "customers/frmKundenDetail.h"
#include "data/Datenbankarbeit.h"
#include "platform/ui/Nachschlagequelle.h"
#include "shell/MDIZentrale.h"
#include "shell/Optionen.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/qt/Hauptfenster.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

#include <set>

using namespace tembra;
using namespace tembra::shell;
using tembra::test::FensterTest;
namespace fs = std::filesystem;

namespace {

// The main window alone, without MDIForm_Load: no database is open, and a test that needs one
// opens data.ypr in a new folder itself.
class Optionen : public FensterTest {
protected:
    // Reads the mark from the menu item. The program's own copy in gOptionen is checked
    // separately, since the two are kept in step by code and can drift apart.
    bool an(const char* name) { return w->aktion(name)->isChecked(); }
    bool aktiv(const char* name) { return w->aktion(name)->isEnabled(); }
    void klick(const char* name) { w->aktion(name)->trigger(); }
    void SetUp() override {
        FensterTest::SetUp();
        w = std::make_unique<MDIZentrale>();
    }
    void TearDown() override {
        // The window goes before the base class clears up the surroundings it was built in.
        w.reset();
        FensterTest::TearDown();
    }
    std::unique_ptr<MDIZentrale> w;
};

} // namespace

TEST_F(Optionen, StartState) {
    EXPECT_EQ(w->gibOptionTProg(), 0);
    EXPECT_TRUE(an("mnuOptHEBAlg0"));
    // Both TM items start unmarked. They become opposites only once one of them, or the generator
    // mode, has been clicked.
    for (const char* n : {"mnuOptHEBAlg1", "mnuOptTM", "mnuOptTMAe", "mnuOptLPG", "mnuOptErwPrognoseDat", "mnuDBcomp"})
        EXPECT_FALSE(an(n)) << n;
    EXPECT_EQ(w->windowTitle(), "Tembra");
}

TEST_F(Optionen, HeatingDemandModelsMarkExactlyTheClickedItem) {
    // The order begins with 2 because 0 is already marked at the start, and ends with 0 to show
    // that the way back works.
    for (int i : {2, 3, 1, 0}) {
        klick(("mnuOptHEBAlg" + std::to_string(i)).c_str());
        EXPECT_EQ(w->gibOptionTProg(), i);
        EXPECT_EQ(tembra::gibOptionTProg(), i);
        // The choice is held in the menu and in gOptionen, and both must agree: after a click on
        // item 2, k = 2 is marked and 0, 1 and 3 are not.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(an(("mnuOptHEBAlg" + std::to_string(k)).c_str()), k == i);
            EXPECT_EQ(gOptionen.mnuOptHEBAlg[static_cast<std::size_t>(k)].Checked, k == i);
        }
    }
    // This call goes past the menu item, so the handler itself has to move the mark and cannot
    // rely on Qt having toggled it.
    w->mnuOptHEBAlg_Click(3); // also called directly by the run history
    EXPECT_EQ(w->gibOptionTProg(), 3);
    EXPECT_TRUE(an("mnuOptHEBAlg3"));
}

TEST_F(Optionen, TmItemsAreEachOthersOpposite) {
    klick("mnuOptTM");
    EXPECT_TRUE(an("mnuOptTM"));
    EXPECT_FALSE(an("mnuOptTMAe"));
    // A second click unmarks the item and so marks its partner.
    klick("mnuOptTM");
    EXPECT_FALSE(an("mnuOptTM"));
    EXPECT_TRUE(an("mnuOptTMAe"));
    EXPECT_TRUE(gOptionen.mnuOptTMAe.Checked);
    // Clicking the marked partner works the other way round: it loses its mark and "mnuOptTM" gets
    // it.
    klick("mnuOptTMAe");
    EXPECT_TRUE(an("mnuOptTM"));
    EXPECT_TRUE(gOptionen.mnuOptTM.Checked);
    EXPECT_FALSE(an("mnuOptTMAe"));
}

TEST_F(Optionen, GeneratorModeGreysTheTmItems) {
    klick("mnuOptLPG");
    EXPECT_TRUE(an("mnuOptLPG"));
    EXPECT_TRUE(gOptionen.mnuOptLPG.Checked);
    EXPECT_FALSE(aktiv("mnuOptTM"));
    EXPECT_FALSE(aktiv("mnuOptTMAe"));
    EXPECT_TRUE(an("mnuOptTMAe")); // the opposite of the unmarked "TM verwenden"
    klick("mnuOptLPG");
    EXPECT_FALSE(an("mnuOptLPG"));
    EXPECT_TRUE(aktiv("mnuOptTM"));
    EXPECT_TRUE(aktiv("mnuOptTMAe"));
    // Only the opposition is required after leaving the mode, not which of the two is marked.
    EXPECT_EQ(an("mnuOptTMAe"), !an("mnuOptTM"));
}

TEST_F(Optionen, ResultRowsSetTheDayLimitAndExtendedResultsToggle) {
    klick("mnuOptErgZeil");
    EXPECT_TRUE(an("mnuOptErgZeil"));
    // The limit follows the mark: 65530 while it is set, 254 once it is cleared.
    EXPECT_EQ(gMaxErgebnisse, 65530);
    klick("mnuOptErgZeil");
    EXPECT_EQ(gMaxErgebnisse, 254);
    klick("mnuOptErwPrognoseDat");
    EXPECT_TRUE(gOptionen.mnuOptErwPrognoseDat.Checked);
    // A forecast run clears the mark; the menu shows it when it opens again.
    gOptionen.mnuOptErwPrognoseDat.Checked = false;
    // A change in gOptionen does not reach the menu by itself; spiegleOptionen carries it over to
    // the items.
    w->spiegleOptionen();
    EXPECT_FALSE(an("mnuOptErwPrognoseDat"));
}

TEST_F(Optionen, EveryMenuOfTheMainWindow) {
    std::vector<std::string> oben;
    for (auto* a : w->menuBar()->actions()) oben.push_back(a->text().toStdString());
    // The menu bar is compared whole, so order and number count. The entries below are only looked
    // up, and further ones do not fail the test.
    EXPECT_EQ(oben, (std::vector<std::string>{"Prognosen", "Wetter", "Datenbank", "Optionen", "Hilfe"}));
    std::set<std::string> texte;
    // A set suffices for the lookup: a text used by several items counts once.
    for (auto& [name, a] : w->aktionen()) texte.insert(a->text().toStdString());
    for (const char* t : {"Kundenliste", "neuer Kunde", "Kunden kopieren", "importieren", "exportieren",
                          "Kundengruppen", "Lademodellliste", "bearbeiten", "Ort umbenennen", "Ort löschen",
                          "Ort kopieren (mit Kunden)", "Verlauf", "Datenbank komprimieren", "Formfaktoren",
                          "Voreinstellung", "Eingabe", "5171-Modell", "Ypr/Qal Temperatur-Modell",
                          "Ergebnisse zeilenweise", "Generator-Modus", "TM verwenden", "TM-Äquivalent verwenden",
                          "erweiterte Prognose-Ergebnisse", "Importinformationen", "Kontaktadressen"})
        EXPECT_TRUE(texte.count(t)) << t;
    EXPECT_TRUE(aktiv("mnuPrognosen"));
    EXPECT_TRUE(aktiv("mnuHilfeInfo"));
}

TEST_F(Optionen, NeuerKundeOeffnetDasDetailfenster) {
    EXPECT_TRUE(aktiv("mnuDBKundeNeu"));
    // Without a database the window cannot open; the menu item shows no error.
    klick("mnuDBKundeNeu");
    EXPECT_EQ(frmKundenDetail::offen(), nullptr);
    EXPECT_TRUE(skript.meldungsTexte().empty());
    auto ordner = neuerDatenordner();
    gDBVerbindung.open(ordner + "/data.ypr");
    // The detail window takes its lookup lists from this global source, so it is set after the
    // database is open and before the click.
    ui::setzeNachschlagequelle(&gDBVerbindung, {});
    klick("mnuDBKundeNeu");
    frmKundenDetail* f = frmKundenDetail::offen();
    ASSERT_NE(f, nullptr);
    bool imHauptfenster = false;
    // The area lists the frames, not their contents, so the window is compared with the widget
    // inside each frame.
    for (auto* sub : w->mdiBereich()->subWindowList()) imHauptfenster |= sub->widget() == f;
    EXPECT_TRUE(imHauptfenster);
    EXPECT_TRUE(skript.meldungsTexte().empty());
    w->destroy(f);
    // No event loop runs in the test, so a deletion put off until later is carried out here by
    // hand; offen() is empty only after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmKundenDetail::offen(), nullptr);
    // The source is global and points to the connection. It is taken back once the window using it
    // is gone, so no later test finds it.
    ui::setzeNachschlagequelle(nullptr, {});
}

TEST_F(Optionen, ListSqlTexts) {
    // The names are case-sensitive: "kundenliste" is unknown, while "KundenListe" further down
    // returns the query.
    EXPECT_EQ(w->gibSQLCode("kundenliste"), "ERROR");
    EXPECT_EQ(w->gibSQLCode("Unsinn"), "ERROR");
    EXPECT_NE(w->gibSQLCode("KGruppenListe").find("GruppenName AS Name"), std::string::npos);
    // Creating the window has also made it the program's main window.
    EXPECT_EQ(ui::hauptfenster(), w.get());

    // The customer list on a real database: a customer with an unresolved reference is not listed.
    auto ordner = neuerDatenordner();
    gDBVerbindung.open(ordner + "/data.ypr");
    gDBVerbindung.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', '')");
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Nord')");
    const char* kunde = "insert into Kunden (Kundennummer, Vorname, AnlagenTyp, AnlagenSteuerung, Lademodell, "
                        "Wetterbezug, VertragsPartner, Abrechnungsmonat, JVBWert) values (?, 'A', 1, 1, 1, 1, 1, ?, 7)";
    // K1 has month 3 and the fixed JVBWert 7, which come back below as "März" in column 17 and 7
    // in column 15.
    gDBVerbindung.execute(kunde, {db::Wert("K1"), db::Wert(3)});
    gDBVerbindung.execute(kunde, {db::Wert("K2"), db::Wert(13)}); // no month 13
    gDBVerbindung.execute(kunde, {db::Wert("K3"), db::Wert(12)});
    db::Recordset rs(gDBVerbindung, w->gibSQLCode("KundenListe"));
    // K1 and K3 remain. Both counts are fatal because the lines below read columns and rows by
    // position.
    ASSERT_EQ(rs.recordCount(), 2);
    ASSERT_EQ(rs.fieldCount(), 20);
    EXPECT_EQ(rs.fieldName(8), "Heizungstyp");
    EXPECT_EQ(rs.fieldName(13), "Wetterbezugsort");
    EXPECT_EQ(rs.fieldName(15), "Temperaturmaßzahl");
    EXPECT_EQ(rs.field(1).alsText(), "K1");
    EXPECT_EQ(rs.field(17).alsText(), "März");
    EXPECT_EQ(rs.field(15).alsLong(), 7);
    rs.moveNext();
    EXPECT_EQ(rs.field(1).alsText(), "K3");
    // Inserted as B, A, C and expected as A, B, C: the query sorts by name.
    gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values ('B', False), ('A', True), ('C', False)");
    db::Recordset g(gDBVerbindung, w->gibSQLCode("KGruppenListe"));
    std::vector<std::string> namen;
    for (; !g.eof(); g.moveNext()) namen.push_back(g.field("Name").alsText());
    EXPECT_EQ(namen, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(g.fieldName(3), "Fahrplanrelevant");
    EXPECT_EQ(g.fieldName(4), "LetztePrognose");
}

TEST_F(Optionen, CompactionFirstPhaseKeepsTheSchedules) {
    auto ordner = neuerDatenordner();
    gDBVerbindung.open(ordner + "/data.ypr");
    // In the new database "Plan" gets the number 1 and "Frei" 2; the rows with gid 0 below belong
    // to no group.
    gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values ('Plan', True), ('Frei', False)");
    // Three gids with three days make nine rows, of which the three of gid 1 are to survive.
    for (int gid : {0, 1, 2})
        for (int tag = 0; tag < 3; ++tag)
            gDBVerbindung.execute("insert into Prognose (Datum, kid, gid) values (?, 1, ?)",
                                  {db::Wert(46000.0 + tag), db::Wert(gid)});
    // Declined first: the question alone must not set the mark.
    skript.antworte(ui::Antwort::Nein);
    w->aktion("mnuDBcomp")->trigger();
    EXPECT_FALSE(gOptionen.mnuDBcomp.Checked);
    EXPECT_FALSE(an("mnuDBcomp"));
    // Forgets the declined question, so the calls read by index below belong to the second
    // attempt.
    skript.leere();
    // Ja answers the warning and OK the closing message, in the order in which they appear.
    skript.antworte(ui::Antwort::Ja).antworte(ui::Antwort::OK);
    w->aktion("mnuDBcomp")->trigger();
    EXPECT_TRUE(gOptionen.mnuDBcomp.Checked);
    EXPECT_TRUE(an("mnuDBcomp"));
    ASSERT_EQ(skript.aufrufe().size(), 2u);
    EXPECT_EQ(skript.aufrufe()[0].titel, "Tembra-Daten komprimieren");
    EXPECT_EQ(skript.aufrufe()[0].knoepfe, ui::Knoepfe::JaNein);
    EXPECT_EQ(skript.aufrufe()[0].symbol, ui::Symbol::Kritisch);
    EXPECT_EQ(skript.aufrufe()[1].titel, "Datenbank komprimieren");
    // rfind from position 0 returns 0 only if the text begins this way; the rest of the message is
    // left open.
    EXPECT_EQ(skript.aufrufe()[1].text.rfind("Der erste Teil der Komprimierung ist abgeschlossen.\r\n", 0), 0u);
    db::Recordset rs(gDBVerbindung, "select gid, count(*) from Prognose group by gid");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field(0).alsLong(), 1); // the group relevant for schedules keeps its rows
    EXPECT_EQ(rs.field(1).alsLong(), 3);
    // The progress window must be unloaded again once the phase is over.
    EXPECT_FALSE(ui::dialoge().fortschrittGeladen());
    // A second click runs the phase again and leaves the mark on.
    skript.antworte(ui::Antwort::Ja).antworte(ui::Antwort::OK);
    w->aktion("mnuDBcomp")->trigger();
    EXPECT_TRUE(an("mnuDBcomp"));
}

TEST_F(Optionen, ImportRulesWindowAtMostOncePerDay) {
    // Any day other than today counts as not yet shown.
    gImportInfoDatum = konv::tagNummer(1999, 1, 1);
    bool gezeigt = false;
    // The rules window holds up the caller until it is closed. The timer is set beforehand and
    // fires in the window's own event loop, where it finds and accepts it; otherwise
    // wendeImportregelAn would not return.
    QTimer::singleShot(0, [&] {
        for (auto* tl : QApplication::topLevelWidgets())
            if (tl->objectName() == "frmTembraInfo" && tl->isVisible()) {
                gezeigt = true;
                static_cast<QDialog*>(tl)->accept();
            }
    });
    w->wendeImportregelAn();
    EXPECT_TRUE(gezeigt);
    // Compared as written-out dates, since the time of day has moved on between the two calls.
    EXPECT_EQ(konv::langesDatum(gImportInfoDatum), konv::langesDatum(konv::jetzt()));
    gezeigt = false;
    w->wendeImportregelAn(); // shown today already: nothing to close, no wait
    EXPECT_FALSE(gezeigt);
}

TEST_F(Optionen, CustomerListItemsSwitchTheOneOpenWindow) {
    auto ordner = neuerDatenordner();
    gDBVerbindung.open(ordner + "/data.ypr");
    // Searches anew on each call, so a second window opened by mistake would be counted.
    auto fenster = [&] { return w->findChildren<QWidget*>("frmKunden"); };
    klick("mnuDBKundengruppen");
    ASSERT_EQ(fenster().size(), 1);
    // The pointer is taken once and used after the later clicks, which holds only because the same
    // window is switched and not replaced.
    auto* k = static_cast<frmKunden*>(fenster()[0]);
    EXPECT_TRUE(k->gruppenModus());
    klick("mnuDBKundenliste");
    EXPECT_EQ(fenster().size(), 1); // switched, not opened twice
    EXPECT_FALSE(k->gruppenModus());
    klick("mnuDBKundenKopieren");
    EXPECT_EQ(fenster().size(), 1);
    EXPECT_EQ(k->knopf(2)->text(), "Kopieren");
    // isVisibleTo and not isVisible: the main window is never shown here, so isVisible would be
    // false for both buttons.
    EXPECT_FALSE(k->knopf(0)->isVisibleTo(k));
    EXPECT_TRUE(k->knopf(2)->isVisibleTo(k));
}
