// Another program reads data.ypr while the user has the program's windows
// open: the customer and group lists, the group membership editor, the
// weather editor and the run history. It reads without waiting, a read
// transaction it holds does not stop the program's writes, and it sees them
// once it reads anew.
#include "Umgebung.h"

#include "beispieldaten/Beispieldaten.h"
#include "customers/frmKGruppenDetail.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "shell/MDIZentrale.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <sqlite3.h>

#include <set>

using namespace tembra;
using tembra::test::FensterTest;

namespace {

class DanebenLesen : public FensterTest {
protected:
    void SetUp() override {
        FensterTest::SetUp();
        ordner = (wurzel / "beispiel").string() + "/";
        beispieldaten::erzeugeBeispielordner(ordner);
        gDatenPfad = ordner;
        gPrognosePfad = ordner + "Prognosen/";
        Datenbankarbeit::oeffneDatenbank();
        gImportInfoDatum = konv::jetzt();
        app = std::make_unique<xl::Anwendung>();
        gExcelApp = app.get();
        w = std::make_unique<shell::MDIZentrale>();
        w->show();
    }
    void TearDown() override {
        if (anderer) sqlite3_close(anderer);
        w.reset();
        gExcelApp = nullptr;
        app.reset();
        FensterTest::TearDown();
    }
    std::set<std::string> fenster() const {
        std::set<std::string> namen;
        for (auto* sub : w->mdiBereich()->subWindowList())
            if (sub->widget()) namen.insert(sub->widget()->objectName().toStdString());
        return namen;
    }
    // A count through the other program's own connection: -1 when it failed.
    int zaehle(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(anderer, sql, -1, &s, nullptr) != SQLITE_OK) return -1;
        const int rc = sqlite3_step(s);
        const int n = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        if (rc != SQLITE_ROW) letzterFehler = sqlite3_errmsg(anderer);
        sqlite3_finalize(s);
        return n;
    }
    std::string ordner;
    std::unique_ptr<xl::Anwendung> app;
    std::unique_ptr<shell::MDIZentrale> w;
    sqlite3* anderer = nullptr;
    std::string letzterFehler;
};

} // namespace

TEST_F(DanebenLesen, AnotherProgramReadsWhileTheWindowsAreOpenAndThroughTheirWrites) {
    const int kunden = static_cast<int>(gDBVerbindung.skalar("select count(*) from Kunden").alsLong());
    ASSERT_GT(kunden, 0);
    const auto gid = static_cast<int32_t>(
        gDBVerbindung.skalar("select min(GruppenID) from KGruppen where not FahrplanGR").alsLong());
    w->aktion("mnuDBKundenliste")->trigger();
    w->aktion("mnuDBKundengruppen")->trigger();
    gGruppeZumBearbeiten = std::to_string(gid);
    frmKGruppenDetail* editor = zeigeKGruppenDetail();
    ASSERT_NE(editor, nullptr);
    w->aktion("mnuWetter")->trigger();
    w->aktion("mnuDBVerlauf")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(fenster().count("frmKGruppenDetail")) << fenster().size();
    EXPECT_GE(fenster().size(), 4u);
    EXPECT_TRUE(skript.meldungsTexte().empty()) << skript.meldungsTexte().front();

    // The sqlite3 shell as a user would call it: no waiting for locks.
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (!shell.isEmpty()) {
        QProcess p;
        p.start(shell, {QString::fromStdString(ordner + "data.ypr"), "select count(*) from Kunden"});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.readAllStandardOutput().trimmed().toInt(), kunden);
    }

    // A browser holding a read transaction open while the user moves a customer into the group.
    ASSERT_EQ(sqlite3_open_v2((ordner + "data.ypr").c_str(), &anderer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(anderer, "begin", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(zaehle("select count(*) from Kunden"), kunden) << letzterFehler;
    const std::string mitglieder = "select count(*) from KGruppenLs where Gruppe=" + std::to_string(gid);
    const int vorher = zaehle(mitglieder.c_str());
    ASSERT_GT(editor->rsVerfuegbar()->anzahl(), 0);
    editor->grdKunden()->setzeAktuelleZeile(0);
    editor->pfeil(0)->click();
    EXPECT_TRUE(skript.meldungsTexte().empty()) << skript.meldungsTexte().front();
    EXPECT_EQ(gDBVerbindung.skalar(mitglieder).alsLong(), vorher + 1); // written beside the held read
    EXPECT_EQ(zaehle(mitglieder.c_str()), vorher);                     // the browser keeps its snapshot
    ASSERT_EQ(sqlite3_exec(anderer, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(zaehle(mitglieder.c_str()), vorher + 1) << letzterFehler;
}
