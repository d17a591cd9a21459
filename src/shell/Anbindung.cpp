// The real services of the start-up and shut-down: splash, per-user
// settings, database, load-model check, settings record, spreadsheet
// application and load-model evaluator, batch runner, compaction tool.
#include "shell/MDIZentrale.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmende.h"
#include "engine/PrognoseMachen.h"
#include "engine/Prognosen.h"
#include "shell/frmPrognoseStrt.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "loadmodels/Excelarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/os/Benutzereinstellungen.h"
#include "platform/os/Programmstart.h"
#include "platform/ui/Dialoge.h"
#include "platform/xl/Anwendung.h"
#include "shell/Batchlauf.h"
#include "shell/Infofenster.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <filesystem>
#include <iostream>
#include <memory>

namespace tembra::shell {
namespace {

Benutzereinstellungen& einstellungen() {
    static Benutzereinstellungen e;
    return e;
}

// The database module ends the program after its message when the file is
// missing, locked or unreachable; here that end comes back as "false", so
// the start-up releases what it created before the program ends.
struct DatenbankEnde {};

bool oeffneDatenbankEcht() {
    auto vorher = setzeProgrammEnde([] { throw DatenbankEnde{}; });
    try {
        Datenbankarbeit::oeffneDatenbank();
    } catch (const DatenbankEnde&) {
        setzeProgrammEnde(vorher);
        return false;
    } catch (...) {
        setzeProgrammEnde(vorher);
        throw;
    }
    setzeProgrammEnde(vorher);
    return true;
}

void gibExcelFreiEcht() {
    if (gExcelApp) {
        // Every open workbook closes without saving, the last one first.
        for (int i = gExcelApp->anzahlMappen(); i >= 1; --i) {
            try {
                gExcelApp->mappe(i)->schliessen(false);
            } catch (...) {
            }
        }
    }
    // Releasing the evaluator closes whatever is still open, unsaved.
    delete gExcelWrapper;
    gExcelWrapper = nullptr;
    if (gExcelApp) {
        try {
            gExcelApp->beenden();
        } catch (...) {
        }
        delete gExcelApp;
        gExcelApp = nullptr;
    }
}

// The compaction tool lies beside the program file.
bool starteKompaktierungEcht(const std::string& datenPfad) {
    const std::string tool = QCoreApplication::applicationDirPath().toStdString() + "/tembra-kompaktieren";
    try {
        starteProgramm(tool, {"--", datenPfad}, datenPfad); // "--": a folder beginning with "-" is no option
        return true;
    } catch (const Fehler&) {
        return false;
    }
}

} // namespace

BatchDienste programmBatchDienste() {
    BatchDienste b;
    b.prognosePfad = gPrognosePfad;
    b.kundenPrognose = [](int32_t kid, double start, double ende, const std::string& name) {
        Prognosen::starteKundenPrognose(IDListe{1, kid}, start, ende, name);
    };
    b.gibKundenFeld = [](const std::string& feld, int32_t kid) { return Datenbankarbeit::gibKundenFeld(feld, kid); };
    b.setzeGeneratorModus = [] { gOptionen.mnuOptLPG.Checked = true; };
    b.generatorModus = [] { return gOptionen.mnuOptLPG.Checked; };
    b.setzeBatchModus = [] { gBatchModus = true; };
    b.jetzt = [] { return konv::jetzt(); };
    return b;
}

StartDienste MDIZentrale::echteDienste() {
    StartDienste d;
    frmPrognoseStrt::setzeGruppenPrognose([](const std::vector<int32_t>& gruppen, double& start, double& ende) {
        PrognoseMachen::starteGruppenPrognose(gruppen, start, ende);
    });
    // Without a display nobody could click the splash away.
    if (QGuiApplication::platformName() != "offscreen") d.zeigeSplash = [this] { zeigeSplash(); };
    d.schliesseSplash = [this] { schliesseSplash(); };
    d.setzeFenstergroesse = [this] { setzeFenstergroesse(); };
    d.leseEinstellung = [](const std::string& a, const std::string& k, const std::string& v) {
        return einstellungen().lese(a, k, v);
    };
    d.schreibeEinstellung = [](const std::string& a, const std::string& k, const std::string& w) {
        einstellungen().schreibe(a, k, w);
        einstellungen().sichere();
    };
    d.oeffneDatenbank = oeffneDatenbankEcht;
    d.schliesseDatenbank = [] { gDBVerbindung.close(); };
    d.leseFormfaktoren = [](double ffIdx) { Datenbankarbeit::leseFormfaktoren(ffIdx); };
    d.pruefeLademodellDateien = [] { Datenbankarbeit::pruefeLademodellDateien(); };
    d.erzeugeExcel = [] {
        if (!gExcelApp) gExcelApp = new xl::Anwendung();
        if (!gExcelWrapper) gExcelWrapper = new ExcelWrapper(gExcelApp);
    };
    d.gibExcelFrei = gibExcelFreiEcht;
    d.fuehreBatchAus = [](const std::string& job) {
        const BatchErgebnis e = fuehreBatchAus(job, programmBatchDienste());
        // One line per saved workbook, for the scheduler's log or a script.
        for (const auto& pfad : e.gespeichert) std::cout << pfad << '\n';
        std::cout.flush();
        return e.status;
    };
    d.entladeInfofenster = [this] {
        for (auto* w : findChildren<QWidget*>("frmTembraInfo")) w->deleteLater();
    };
    d.spiegleOptionen = [this] { spiegleOptionen(); };
    d.starteKompaktierung = starteKompaktierungEcht;
    d.ereignisseVerarbeiten = [] { QCoreApplication::processEvents(); };
    return d;
}

} // namespace tembra::shell
