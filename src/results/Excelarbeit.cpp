#include "results/Excelarbeit.h"

#include "data/Datenbankarbeit.h"
#include "data/Meldungszeilen.h"
#include "platform/core/Codepage.h"
#include "data/Programmende.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/core/Systemfehler.h"
#include "platform/ui/Dialoge.h"
#include "results/Ergebnistexte.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tembra {

std::string gProgrammOrdner;

namespace {
// The most characters a cell's text holds in a saved workbook.
constexpr size_t kZellTextHoechstens = 32767;
} // namespace

void setzeErgebniszustandZurueck() {
    gProgrammOrdner.clear();
}

std::string programmOrdner() {
    std::string ordner = gProgrammOrdner;
    if (ordner.empty()) {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        ordner = ec ? std::string(".") : exe.parent_path().string();
    }
    if (ordner.back() != '/') ordner += '/';
    return ordner;
}

namespace Excelarbeit {

namespace {

bool zeilenweise() { return gOptionen.mnuOptErgZeil.Checked; }
bool erweitert() { return gOptionen.mnuOptErwPrognoseDat.Checked; }
bool generator() { return gOptionen.mnuOptLPG.Checked; }

xl::Anwendung& app() {
    if (!gExcelApp) throw Fehler(kServerAntwortetNicht, "Die Tabellenkalkulation ist nicht gestartet.", "Excelarbeit");
    return *gExcelApp;
}

// A file counts as in use by another program when an office lock file lies
// beside it, or when it exists and cannot be written.
void pruefeNichtInBenutzung(const std::string& pfad) {
    fs::path p(pfad);
    fs::path ordner = p.parent_path();
    std::string name = p.filename().string();
    std::error_code ec;
    if (fs::exists(ordner / (".~lock." + name + "#"), ec) || fs::exists(ordner / ("~$" + name), ec))
        throw Fehler(kDateiInBenutzung, "Datei bereits geöffnet", "Excelarbeit");
    if (fs::exists(p, ec) && ::access(pfad.c_str(), W_OK) != 0)
        throw Fehler(kDateiInBenutzung, "Zugriff verweigert", "Excelarbeit");
    if (!ordner.empty() && !fs::is_directory(ordner, ec))
        throw Fehler(76, "Pfad nicht gefunden", "Excelarbeit");
}

// Runs one step of writing a result or schedule workbook until it succeeds:
// a failure shows the "file in use" box; OK tries the step again, Cancel
// gives up the run. The creation of a result workbook also ends the program
// when the spreadsheet application no longer answers; the schedule writer's
// box shows " = " between number and description.
enum class Schrittart { Erstellung, Fahrplan };

template <class Schritt>
void wiederhole(Schrittart art, const std::string& pfad, Schritt&& schritt) {
    for (;;) {
        long nummer = 0;
        std::string beschreibung;
        try {
            schritt();
            return;
        } catch (const Fehler& f) {
            nummer = f.nummer();
            beschreibung = f.beschreibung();
        } catch (const fs::filesystem_error& f) {
            nummer = kDateiInBenutzung;
            beschreibung = systemGrund(f.code().value());
        }
        if (art == Schrittart::Erstellung && nummer == kServerAntwortetNicht) {
            ui::meldung("Excel antwortet nicht! Bitte beenden Sie ALLE Excel-Prozesse.\nStarten Sie danach Tembra neu!\n" +
                            std::to_string(nummer) + " " + beschreibung,
                        ui::Knoepfe::OK);
            beendeProgramm();
        }
        const char* trenner = art == Schrittart::Fahrplan ? " = " : " ";
        ui::Antwort a = ui::meldung("Die Datei " + pfad + " wird von einem anderen Programm benutzt.\n"
                                    "Schließen Sie dort die Datei.\n" + std::to_string(nummer) + trenner + beschreibung,
                                    ui::Knoepfe::OKAbbrechen);
        if (a != ui::Antwort::OK) throw LaufAbgebrochen{"Datei " + pfad + " nicht beschreibbar"};
    }
}

template <class Schritt>
void erstellungsSchritt(const std::string& pfad, Schritt&& schritt) {
    wiederhole(Schrittart::Erstellung, pfad, std::forward<Schritt>(schritt));
}

template <class Schritt>
void fahrplanSchritt(const std::string& pfad, Schritt&& schritt) {
    wiederhole(Schrittart::Fahrplan, pfad, std::forward<Schritt>(schritt));
}

void schreibeIDs(const xl::BlattRef& info, const std::vector<int32_t>& ids) {
    // The text is built once and written once; the cell ends with the same
    // content as when it is read back and extended per ID. A list longer
    // than a cell's text continues in D2, E2, ...
    int anzahl = ids.empty() ? 0 : ids[0];
    if (anzahl > static_cast<int>(ids.size()) - 1) anzahl = static_cast<int>(ids.size()) - 1;
    if (anzahl < 0) anzahl = 0;
    const auto teile = ergebnis::idTexte(ids.data() + 1, anzahl, kZellTextHoechstens);
    for (size_t i = 0; i < teile.size(); ++i) info->setzeWert(2, static_cast<int32_t>(3 + i), xl::Wert(teile[i]));
}

// Appends one line to the temporary result file. A line the disk cannot
// take whole is taken back, so the file never ends in half a line.
void haengeZeileAn(const std::string& pfad, const std::string& zeile) {
    int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw Fehler(kDateiInBenutzung, "Datei " + pfad + " kann nicht geschrieben werden", "Excelarbeit");
    const off_t vorher = ::lseek(fd, 0, SEEK_END);
    size_t geschrieben = 0;
    while (geschrieben < zeile.size()) {
        ssize_t n = ::write(fd, zeile.data() + geschrieben, zeile.size() - geschrieben);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        geschrieben += static_cast<size_t>(n);
    }
    bool ok = geschrieben == zeile.size();
    // a half line is cut off again (should that fail too, the run still stops below)
    if (!ok && vorher >= 0) [[maybe_unused]] int r = ::ftruncate(fd, vorher);
    ok = ::close(fd) == 0 && ok;
    if (!ok) throw Fehler(kDateiInBenutzung, "Datei " + pfad + " kann nicht geschrieben werden", "Excelarbeit");
}

void loescheTempDatei() {
    std::error_code ec;
    fs::remove(tempDateiPfad(), ec);
}

} // namespace

std::string tempDateiPfad() { return gPrognosePfad + kTempDateiName; }

std::string findeVorlage(const std::string& name) {
    std::error_code ec;
    fs::path ordner(programmOrdner());
    fs::path direkt = ordner / name;
    if (fs::is_regular_file(direkt, ec)) return direkt.string();
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        if (it->is_regular_file(ec) && konv::gleichOhneFall(it->path().filename().string(), name))
            return it->path().string();
    }
    return {};
}

namespace {
// Column widths (characters of the standard font) of workbooks made without a template.
constexpr double kBreiteTag = 11.5;            // "dd.mm.yyyy" as date or text
constexpr double kBreiteViertelstunde = 12.5;  // "00:00-00:15"
} // namespace

void legeErgebnisMappeAn(Ergebnismappe& gErgebnisMappe, double first, const std::string& dateiName,
                         const std::vector<int32_t>& ids, double last) {
    const bool zeile = zeilenweise();
    const bool erw = erweitert();
    const bool gen = generator();
    const char* vorlage = zeile ? (erw ? "Z-Prognose-x leer.xlsx" : "Z-Prognose leer.xlsx")
                                : (erw ? "Prognose-x leer.xlsx" : "Prognose leer.xlsx");
    const int o = erw ? 3 : 0;
    const std::string pfad = ergebnis::zielPfad(dateiName);

    // Every run starts its own temporary result file: lines left by a run
    // that ended early must not shift the days of this one.
    loescheTempDatei();

    // The previous result at the target path is replaced only when the new
    // workbook is saved with its days; here it is only checked that the
    // file can be written then.
    erstellungsSchritt(pfad, [&] { pruefeNichtInBenutzung(pfad); });

    std::string vorlagenPfad = findeVorlage(vorlage);
    const bool ausVorlage = !vorlagenPfad.empty();
    xl::MappeRef mappe;
    erstellungsSchritt(pfad, [&] {
        mappe = ausVorlage ? app().oeffne(vorlagenPfad) : app().neueMappe();
        if (mappe->anzahlBlaetter() < 2) {
            mappe->schliessen(false);
            mappe.reset();
            throw Fehler(xl::kIndexUngueltig, "Index außerhalb des gültigen Bereichs", "Excelarbeit");
        }
    });
    gErgebnisMappe = Ergebnismappe{mappe, pfad};

    if (!ausVorlage) {
        erstellungsSchritt(pfad, [&] {
            auto daten = mappe->blatt(1);
            for (int i = 0; i < 96; ++i) {
                if (zeile) daten->setzeWert(1, o + 2 + i, xl::Wert(ergebnis::viertelstundenText(i)));
                else daten->setzeWert(o + 2 + i, 1, xl::Wert(ergebnis::viertelstundenText(i)));
            }
            if (zeile) daten->setzeWert(2, o + 1, xl::Wert(ergebnis::tagText(first)));
            else daten->setzeWert(o + 1, 2, xl::Wert(ergebnis::tagText(first)));
            // Without a template the columns get widths that show the labels
            // whole: "00:00-00:15" and the day "dd.mm.yyyy" (a date too narrow
            // for its column shows as "###").
            const int32_t tage = static_cast<int32_t>(std::clamp(last - first + 1, 1.0, 16000.0));
            if (zeile) {
                daten->setzeSpaltenbreite(o + 1, o + 1, kBreiteTag);
                daten->setzeSpaltenbreite(o + 2, o + 97, kBreiteViertelstunde);
            } else {
                daten->setzeSpaltenbreite(1, 1, kBreiteViertelstunde);
                daten->setzeSpaltenbreite(2, std::min(xl::kMaxSpalten, tage + 1), kBreiteTag);
            }
            mappe->blatt(2)->setzeWert(2, 1, xl::Wert(last == 0 ? "Prognostizierte Verbraucher:" : "enthaltene Kunden:"));
        });
    }
    erstellungsSchritt(pfad, [&] {
        auto info = mappe->blatt(2);
        schreibeIDs(info, ids);
        if (last != 0) {
            if (!ausVorlage) info->setzeWert(3, 1, xl::Wert(gen ? "Prognoserahmen:" : "Prognosezeitraum:"));
            info->setzeWert(4, 1, xl::Wert(ergebnis::zeitraumText(first, gen)));
            if (!ausVorlage) info->setzeWert(4, 2, xl::Wert("bis"));
            info->setzeWert(4, 3, xl::Wert(ergebnis::zeitraumText(last, gen)));
        }
    });
}

void schreibeMeldungInMappe(Ergebnismappe& gErgebnisMappe, const std::string& meldung) {
    if (!gErgebnisMappe.mappe) throw Fehler(91, "Objektvariable nicht festgelegt", "Excelarbeit");
    auto info = gErgebnisMappe.mappe->blatt(2);
    int32_t zeile = 6;
    // Going on after the run's last line, as long as that line is still there.
    const int32_t letzte = gErgebnisMappe.meldungsZeile;
    if (letzte >= 6 && !info->wert(letzte, 2).alsText().empty()) zeile = letzte + 1;
    while (!info->wert(zeile, 2).alsText().empty()) ++zeile;
    info->setzeWert(zeile, 2, xl::Wert(meldung));
    gErgebnisMappe.meldungsZeile = zeile;
}

void schreibePrognoseTag(Ergebnismappe& gErgebnisMappe, const std::string& dateiName, const float* werte, double tag,
                         bool letzterTag, int32_t anzahlZeilen) {
    const bool gen = generator();
    if (!letzterTag && gen) {
        double r = konv::rundeHalbGerade(tag);
        if (std::fmod(r, 2.0) == 0) return;
    }
    std::array<float, 3> extra{0, 0, 0};
    if (erweitert()) Datenbankarbeit::leseLastPrognose(tag, std::span<float>(extra.data(), 3));

    std::string zeile;
    zeile.reserve(1200);
    if (erweitert()) {
        for (float w : extra) zeile += konv::singleZuText(w, ',') + ";";
    }
    zeile += zuEinzelbyte(gen ? ergebnis::temperaturText(tag) : ergebnis::tagText(tag)) + ";";
    for (int i = 0; i < 96; ++i) {
        zeile += konv::singleZuText(werte[i], ',');
        zeile += i < 95 ? ";" : "\r\n";
    }
    const std::string pfad = tempDateiPfad();
    haengeZeileAn(pfad, zeile);
    if (!letzterTag) return;

    // Final import: the text opened as a workbook, the block of all lines
    // copied and its values pasted into the result workbook.
    auto text = app().oeffneText(pfad, ';');
    auto textBlatt = text->blatt(1);
    textBlatt->zelle(1, 1).waehleAus();
    xl::Bereich auswahl = app().auswahl();
    textBlatt->bereich(1, 1, 1, 1).bis(auswahl.ende(xl::kNachRechts)).waehleAus();
    if (anzahlZeilen >= 1) {
        auswahl = app().auswahl();
        auswahl.bis(auswahl.ende(xl::kNachUnten)).waehleAus();
    }
    app().auswahl().kopiere();
    const xl::MappeRef& mappe = gErgebnisMappe.mappe;
    auto ziel = mappe->blatt(1);
    ziel->aktiviere();
    if (zeilenweise()) ziel->bereich("A2").inhalteEinfuegen(xl::kEinfuegenWerte, xl::kKeineOperation, false, false);
    else ziel->bereich("B1").inhalteEinfuegen(xl::kEinfuegenWerte, xl::kKeineOperation, false, true);
    ziel->zelle(1, 1).waehleAus();
    app().setzeCutCopyMode(1);
    for (int i = 1; i <= app().anzahlMappen(); ++i) {
        auto m = app().mappe(i);
        if (m->name() == kTempDateiName) {
            m->schliessen(false);
            break;
        }
    }
    mappe->speichernUnter(gErgebnisMappe.pfad.empty() ? ergebnis::zielPfad(dateiName) : gErgebnisMappe.pfad);
    mappe->schliessen(false);
    loescheTempDatei();
    if (gBatchModus) return;
    ui::meldung("Prognose in " + ergebnis::zielPfad(dateiName) + " gespeichert.", ui::Knoepfe::OK);
}

void oeffneFahrplanMappe(Ergebnismappe& gErgebnisMappe, const std::vector<int32_t>& ids) {
    std::string vorlage = findeVorlage(zeilenweise() ? "Z-Prognose Leer.xlsx" : "Prognose Leer.xlsx");
    auto mappe = vorlage.empty() ? app().neueMappe() : app().oeffne(vorlage);
    // A schedule made without a template: its day column shows "dd.mm.yyyy" whole.
    if (vorlage.empty()) mappe->blatt(1)->setzeSpaltenbreite(1, 1, kBreiteTag);
    gErgebnisMappe = Ergebnismappe{mappe, {}};
    schreibeIDs(mappe->blatt(2), ids);
}

void schreibeFahrplanZeitraum(Ergebnismappe& gErgebnisMappe, double first, double last) {
    auto info = gErgebnisMappe.mappe->blatt(2);
    info->setzeWert(4, 1, xl::Wert(ergebnis::tagText(first)));
    info->setzeWert(4, 3, xl::Wert(ergebnis::tagText(last)));
}

void schreibeFahrplanTag(Ergebnismappe& gErgebnisMappe, const float* werte, double tag, const std::string& dateiName) {
    const xl::MappeRef& mappe = gErgebnisMappe.mappe;
    const std::string meldungsPfad = gPrognosePfad + dateiName;
    int32_t r = 2;
    fahrplanSchritt(meldungsPfad, [&] {
        auto daten = mappe->blatt(1);
        r = 2;
        while (!daten->wert(r, 2).istLeerOderLeertext()) {
            if (r >= 32767) throw Fehler(kUeberlauf, "Überlauf", "Excelarbeit");
            ++r;
        }
    });
    fahrplanSchritt(meldungsPfad, [&] { mappe->blatt(1)->setzeWert(r, 1, xl::Wert(ergebnis::tagText(tag))); });
    for (int j = 0; j < 96; ++j) {
        fahrplanSchritt(meldungsPfad, [&] {
            mappe->blatt(1)->setzeWert(r, j + 2, xl::Wert(static_cast<double>(werte[j])));
        });
    }
    if (dateiName.empty()) return;
    fahrplanSchritt(meldungsPfad, [&] {
        pruefeNichtInBenutzung(meldungsPfad);
        mappe->speichernUnter(meldungsPfad);
    });
    fahrplanSchritt(meldungsPfad, [&] { mappe->schliessen(false); });
    ui::meldung("Prognose in " + meldungsPfad + " gespeichert.", ui::Knoepfe::OK);
}

} // namespace Excelarbeit
} // namespace tembra
