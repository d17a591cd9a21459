#include "shell/Start.h"

#include "platform/os/Kompaktsperre.h"
#include "platform/os/Sperrdatei.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/core/Systemfehler.h"
#include "platform/ui/Dialoge.h"
#include "shell/Batchlauf.h"
#include "shell/Kommandozeile.h"
#include "shell/Optionen.h"

#include <chrono>
#include <filesystem>

namespace tembra::shell {
namespace fs = std::filesystem;

namespace {

const char* kCrLf = "\r\n";

bool istDatei(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

void aufruf(const std::function<void()>& f) {
    if (f) f();
}

// The start-up's error box: "Laufzeitfehler nummer: ..." with the step.
void zeigeStartfehler(long nummer, const std::string& beschreibung, const std::string& quelle, int schritt) {
    std::string text = "Laufzeitfehler nummer: " + std::to_string(nummer) + kCrLf + "Beschreibung: " + beschreibung +
                       kCrLf + "Quelle: " + quelle + " (" + std::to_string(schritt) + ")";
    ui::meldung(text, ui::Knoepfe::OK, ui::Symbol::Keins, ui::kProgrammTitel);
}

// Deletes a file also when it is read-only.
void loescheErzwungen(const std::string& pfad) {
    std::error_code ec;
    fs::permissions(pfad, fs::perms::owner_write, fs::perm_options::add, ec);
    if (!fs::remove(pfad, ec) || ec)
        throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad, "Tembra");
}

// Before the database is opened: a backup left without its database (a
// compaction that failed or ran into the next start) is put back; a backup
// beside its database is only marked, and deleted once the database opened.
bool pruefeSicherung(const StartDienste& d) {
    const std::string ypr = gDatenPfad + "data.ypr", bak = gDatenPfad + "data.ypr.bak";
    if (!istDatei(bak)) return false;
    if (kompaktierung::laeuftGerade(gDatenPfad)) kompaktierung::warteAufEnde(gDatenPfad, d.warteSekundenKompaktierung);
    if (istDatei(ypr)) return istDatei(bak);
    if (!istDatei(bak)) return false;
    std::error_code ec;
    fs::rename(bak, ypr, ec);
    if (ec) throw Fehler(kDateiInBenutzung, "Die Sicherung " + bak + " konnte nicht wiederhergestellt werden.", "Tembra");
    ui::meldung(std::string("Die Datenbankdatei data.ypr fehlte (die letzte Komprimierung ist nicht fertig "
                            "geworden).") + kCrLf + "Die Sicherung data.ypr.bak wurde als data.ypr wiederhergestellt.",
                ui::Knoepfe::OK, ui::Symbol::Information, ui::kProgrammTitel);
    return false;
}

} // namespace

std::string absturzText(const std::string& pfad) {
    return std::string("Tembra hat einen Fehler produziert. Die Datei:") + kCrLf + pfad + kCrLf +
           "wird normaler Weise automatisch gelöscht." + kCrLf +
           "Wenn bei der letzten Prognose ein Fehler auftrat, können Sie" + kCrLf +
           "jetzt den Programmstart abbrechen und in der erwähnten Datei " + kCrLf +
           "nach Ergebissen suchen. (zBsp: durch importieren in Excel)" + kCrLf + kCrLf +
           "Sonst wird die Datei gelöscht.";
}

StartAusgang MDIForm_Load(const StartParameter& p, const StartDienste& d) {
    StartAusgang aus;
    int& schritt = aus.schritt;
    bool excelDa = false, datenbankDa = false;
    // Ends the program at once: what was created is released first.
    auto beende = [&](int code) {
        if (excelDa) aufruf(d.gibExcelFrei);
        if (datenbankDa) aufruf(d.schliesseDatenbank);
        aus.beenden = true;
        aus.exitCode = code;
        return aus;
    };

    // Step 0: splash, command line, data folder. A failure here does not stop the start.
    schritt = 0;
    std::string zeile;
    try {
        aufruf(d.zeigeSplash);
    } catch (...) {
    }
    try {
        zeile = bereinigeKommandozeile(p.kommandozeile);
        // A relative "/dp:" folder means the same folder to the start-up and
        // to the compaction tool: it is taken from the working folder.
        auto absolut = [&](const std::string& pfad) {
            fs::path pf(pfad);
            if (pf.is_relative() && !p.arbeitsOrdner.empty()) pf = fs::path(p.arbeitsOrdner) / pf;
            return fs::absolute(pf).lexically_normal().string();
        };
        gDatenPfad = absolut(bestimmeDatenordner(zeile, p.programmOrdner,
                                                 [&](const std::string& d) { return istDatei(absolut(d)); }));
    } catch (...) {
        gDatenPfad = p.programmOrdner;
    }
    // The job file the command line names, relative to the working folder.
    fs::path job = zeile;
    if (!zeile.empty() && job.is_relative() && !p.arbeitsOrdner.empty()) job = fs::path(p.arbeitsOrdner) / job;
    std::error_code jobFehler;
    const bool mitJob = !zeile.empty() && fs::is_regular_file(job, jobFehler);
    // A headless run's lines of the start-up say which job file they belong to.
    if (mitJob) ui::dialoge().setzeKontext(fs::absolute(job).lexically_normal().string());

    try {
        schritt = 1;
        gDatenPfad = mitTrenner(gDatenPfad);
        const bool sicherungLoeschen = pruefeSicherung(d);
        gPrognosePfad = gDatenPfad + "Prognosen/";
        fs::create_directories(gPrognosePfad);
        fs::create_directories(gDatenPfad + "Lademodelle/");
        gDatenbankDatei = "data.ypr";
        gObenVersatz = 0;
        gBatchModus = false;
        gWiederholung = false;
        gWiederholungsDatum = 0;
        gKundeZumBearbeiten.clear();
        gListeZeigtGruppen = true;
        gAbsenkZBeginn = 22.0 / 24.0;
        gAbsenkZEnde = 30.0 / 24.0;
        gGEHSpKapZeit = 5;
        gGEHSpReserve = 0.8f;
        gGEHEinSpitze = 0.2f;
        gPrognoseModus = "_p";

        const std::string max = d.leseEinstellung ? d.leseEinstellung("Max", "D", "254") : "254";
        setzeErgebnisseZeilenweise(max != "254");
        aufruf(d.spiegleOptionen);
        const std::string info = d.leseEinstellung ? d.leseEinstellung("Opt", "I", "01.01.1999") : "01.01.1999";
        gImportInfoDatum = konv::tagNummer(1999, 1, 1);
        if (auto datum = konv::leseDatum(info)) {
            gImportInfoDatum = *datum;
        } else {
            // A damaged setting is reported; the rules are then shown before the next import.
            zeigeStartfehler(kTypenUnvertraeglich, "Typen unverträglich (Einstellung Opt/I: \"" + info + "\")",
                             "Tembra", schritt);
        }

        schritt = 2;
        try {
            aufruf(d.setzeFenstergroesse);
        } catch (const Fehler& f) {
            zeigeStartfehler(f.nummer(), f.beschreibung(), f.quelle(), schritt); // later steps do not need it
        }

        schritt = 3;
        if (d.oeffneDatenbank && !d.oeffneDatenbank()) return beende(kBatchNichtNutzbar);
        datenbankDa = true;
        // The database opened: only now the backup beside it may go.
        if (sicherungLoeschen && istDatei(gDatenPfad + "data.ypr.bak")) fs::remove(gDatenPfad + "data.ypr.bak");

        schritt = 4;
        aufruf(d.pruefeLademodellDateien);
        schritt = 5;
        if (d.leseFormfaktoren) d.leseFormfaktoren(0);
        schritt = 6;
        try {
            aufruf(d.erzeugeExcel);
        } catch (const Fehler& f) {
            if (f.nummer() != kKeinObjekt) throw;
            ui::meldung(f.beschreibung() + kCrLf + kCrLf + "Vermutlich ist MS Excel 97/2000 nicht installiert.",
                        ui::Knoepfe::OK, ui::Symbol::Keins, ui::kProgrammTitel);
            return beende(kBatchNichtNutzbar);
        }
        excelDa = true;
        schritt = 7;
        aufruf(d.schliesseSplash);
        schritt = 8; // the file-system object: std::filesystem needs no creation

        schritt = 9;
        const std::string temp = gPrognosePfad + kTempErgebnisDatei;
        if (istDatei(temp)) {
            auto a = ui::meldung(absturzText(temp), ui::Knoepfe::OKAbbrechen, ui::Symbol::Frage, "Tembra-Absturz!");
            if (a != ui::Antwort::OK) return beende(0);
            loescheErzwungen(temp);
        }

        schritt = 10;
        if (mitJob) {
            aufruf(d.vorBatch);
            ui::dialoge().setzeKontext(fs::absolute(job).lexically_normal().string());
            const int status = d.fuehreBatchAus ? d.fuehreBatchAus(fs::absolute(job).string()) : kBatchFertig;
            aufruf(d.entladeInfofenster);
            return beende(status);
        }
        if (p.ohneBildschirm) {
            // Nobody could see the window or close it: the program must not wait.
            ui::meldung(zeile.empty() ? std::string("Keine Batchdatei angegeben; ohne Bildschirm läuft Tembra nur mit "
                                                    "einer vorhandenen Batchdatei (tembra --help).")
                                      : "Die Batchdatei " + fs::absolute(job).lexically_normal().string() +
                                            " wurde nicht gefunden; ohne Bildschirm läuft Tembra nur mit einer "
                                            "vorhandenen Batchdatei (tembra --help).",
                        ui::Knoepfe::OK, ui::Symbol::Kritisch, ui::kProgrammTitel);
            return beende(kBatchNichtNutzbar);
        }
        return aus;
    } catch (const Fehler& f) {
        zeigeStartfehler(f.nummer(), f.beschreibung(), f.quelle(), schritt);
    } catch (const fs::filesystem_error& e) {
        // the library's text is English: the path and the system's reason in German
        zeigeStartfehler(kDateiInBenutzung,
                         "Fehler beim Zugriff auf Pfad/Datei: " + e.path1().string() + " (" +
                             systemGrund(e.code().value()) + ")",
                         "Tembra", schritt);
    } catch (const std::exception& e) {
        zeigeStartfehler(0, e.what(), "Tembra", schritt);
    }
    // Later steps need what the failed step should have prepared: the program ends.
    return beende(kBatchNichtNutzbar);
}

void MDIForm_Unload(const StartDienste& d) {
    aufruf(d.entladeInfofenster);
    if (d.schreibeEinstellung) {
        d.schreibeEinstellung("Max", "D", gOptionen.mnuOptErgZeil.Checked ? "65530" : "254");
        d.schreibeEinstellung("Opt", "I", konv::datumZeitText(gImportInfoDatum));
    }
    aufruf(d.gibExcelFrei);
    aufruf(d.schliesseDatenbank);
    if (!gOptionen.mnuDBcomp.Checked || gDatenPfad.empty()) return;

    const std::string sperre = gDatenPfad + "data.lqz";
    // A log beside the database means another program still has it open and
    // part of its content lies in that log: it must not be renamed away.
    const std::string protokoll = gDatenPfad + "data.ypr-wal";
    auto inBenutzung = [&] { return istDatei(sperre) || istDatei(protokoll); };
    const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(d.warteSekundenSperre);
    auto zwischendurch = [&] { aufruf(d.ereignisseVerarbeiten); };
    auto rest = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(bis - std::chrono::steady_clock::now());
    };
    if (warteBisVerschwunden(sperre, rest(), zwischendurch)) warteBisVerschwunden(protokoll, rest(), zwischendurch);
    if (inBenutzung()) {
        ui::meldung("Die Datenbank wird noch von einem anderen Programm benutzt (data.lqz)." + std::string(kCrLf) +
                        "Sie wird diesmal nicht komprimiert.",
                    ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen, ui::kProgrammTitel);
        return;
    }
    const std::string ypr = gDatenPfad + "data.ypr", bak = gDatenPfad + "data.ypr.bak";
    std::error_code ec;
    if (istDatei(bak)) fs::remove(bak, ec); // an old backup beside an opened database
    fs::rename(ypr, bak, ec);
    if (ec) return;
    if (!d.starteKompaktierung || !d.starteKompaktierung(gDatenPfad)) {
        // No tool: the database goes back in place, uncompacted.
        fs::rename(bak, ypr, ec);
        ui::meldung("Das Komprimierungsprogramm konnte nicht gestartet werden. Die Datenbank bleibt unkomprimiert.",
                    ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen, ui::kProgrammTitel);
    }
}

} // namespace tembra::shell
