#include "shell/Batchlauf.h"

#include "platform/core/Dateiersatz.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/os/IniDatei.h"
#include "platform/ui/Dialoge.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>
#include <sys/stat.h>
#include <unistd.h>

namespace tembra::shell {
namespace fs = std::filesystem;

namespace {

const char* kTypFehler = "Typen unverträglich";

bool istDatumText(const std::string& t) { return konv::leseDatum(t).has_value(); }

// Deletes a file of the forecast folder when there is one; a read-only file
// is not forced and stops the batch.
void loescheFallsDa(const fs::path& pfad) {
    std::error_code ec;
    if (!fs::exists(pfad, ec)) return;
    if (::access(pfad.c_str(), W_OK) != 0)
        throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad.string());
    if (!fs::remove(pfad, ec) || ec)
        throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad.string());
}

// A file that may not be written stops the batch; it is not forced.
void pruefeBeschreibbar(const fs::path& pfad) {
    std::error_code ec;
    if (fs::exists(pfad, ec) && ::access(pfad.c_str(), W_OK) != 0)
        throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + pfad.string());
}

// Which file stands at a path (device and inode), none when there is none.
std::optional<std::pair<dev_t, ino_t>> dateiKennung(const fs::path& pfad) {
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

class Laeufer {
public:
    Laeufer(const std::string& datei, const BatchDienste& d, BatchErgebnis& ergebnis)
        : ini_(IniDatei::lade(datei)), d_(d), ergebnis_(ergebnis), jobDatei_(datei) {}

    // Set while the batch section is read: an error there makes the whole file unusable.
    bool imKopf() const { return imKopf_; }

    void lauf() {
        setzeAbschnitt(kBatchAbschnitt);
        d_.setzeBatchModus();
        start_ = d_.jetzt();
        const int16_t anzahl = mitWert("Anzahl", lies(kBatchAbschnitt, "Anzahl"),
                                       [](const std::string& t) { return konv::zuInt16(t); });
        const std::string start = lies(kBatchAbschnitt, "Start");
        if (istDatumText(start)) {
            batchStart_ = batchDatum(start);
            batchEnde_ = mitWert("Ende", lies(kBatchAbschnitt, "Ende"), batchDatum);
            batchHatTage_ = batchStart_ > 1;
        } else if (start == "LPG") {
            d_.setzeGeneratorModus();
        }
        batchDateiname_ = lies(kBatchAbschnitt, "Dateiname");
        startKID_ = lies(kBatchAbschnitt, "StartKID");
        endKID_ = lies(kBatchAbschnitt, "EndKID");
        imKopf_ = false;

        auto fortschritt = ui::dialoge().neuerFortschritt();
        fortschritt->initialize(anzahl);
        fortschritt->setzeText("Batch wird bearbeitet.");
        fortschritt->zeige();
        fortschritt_ = fortschritt.get();
        for (int i = 1; i <= anzahl; ++i) {
            const std::string abschnitt = "Prognose" + std::to_string(i);
            setzeAbschnitt(abschnitt);
            if (konv::istZahl(lies(abschnitt, "Anzahl")))
                bereichsJob(abschnitt);
            else
                einzelJob(abschnitt, i);
            if (i < anzahl) {
                double fertig = d_.jetzt() + vergangen_ / i * (anzahl - i);
                fortschritt->setzeText("Voraussichtlich fertig: " + konv::zeitText(fertig).substr(0, 5));
            }
        }
        fortschritt->verberge();
        setzeAbschnitt(kBatchAbschnitt);
    }

private:
    // The lines of a headless run begin with the job file and the job's
    // section, then what the run knows of the job so far: its customer and
    // days ("Kunde 3, 05.01.2026 bis 07.01.2026"), or the value as written
    // while it is converted ("Kunde 3, Start=31.13.2026").
    void setzeAbschnitt(const std::string& abschnitt) {
        abschnitt_ = abschnitt;
        setzeBekannt({});
    }
    void setzeBekannt(const std::string& bekannt) {
        bekannt_ = bekannt;
        zeigeKontext(bekannt);
    }
    void zeigeKontext(const std::string& zusatz) const {
        ui::dialoge().setzeKontext(jobDatei_ + " [" + abschnitt_ + "]" + (zusatz.empty() ? "" : " " + zusatz));
    }
    static std::string kunde(int32_t kid) { return "Kunde " + std::to_string(kid); }
    // A value of the job file converted with `umwandeln`; a failure names the
    // key and its text ("no": the key is missing).
    template <class F>
    std::invoke_result_t<F, const std::string&> mitWert(const char* schluessel, const std::string& text,
                                                        F umwandeln) const {
        const std::string wert = text == "no" ? std::string(schluessel) + " fehlt" : std::string(schluessel) + "=" + text;
        zeigeKontext(bekannt_.empty() ? wert : bekannt_ + ", " + wert);
        auto ergebnis = umwandeln(text);
        zeigeKontext(bekannt_);
        return ergebnis;
    }

    // A job that made nothing: reported once in the log when nothing else
    // said why (the line names the customer).
    void jobFehlgeschlagen(bool gemeldet) {
        ergebnis_.status = kBatchJobFehlgeschlagen;
        if (!gemeldet) ui::dialoge().protokolliere("keine Ergebnismappe gespeichert.");
    }

    // A range job's customer range that runs no forecast saves nothing either.
    void leererBereich(int32_t von, int32_t bis) {
        ergebnis_.status = kBatchJobFehlgeschlagen;
        ui::dialoge().protokolliere("Kundenbereich " + std::to_string(von) + " bis " + std::to_string(bis) +
                                    " enthält keinen Kunden; keine Ergebnismappe gespeichert.");
    }

    void gespeichert(const fs::path& datei) {
        std::error_code ec;
        fs::path voll = fs::absolute(datei, ec);
        ergebnis_.gespeichert.push_back((ec ? datei : voll).lexically_normal().string());
    }
    std::string lies(const std::string& abschnitt, const char* schluessel) const {
        return INIfilefunc::leseEintrag(ini_, abschnitt, schluessel);
    }

    void bereichsJob(const std::string& abschnitt) {
        auto zuInt32 = [](const std::string& t) { return konv::zuInt32(t); };
        const int32_t von = mitWert("StartKID", lies(abschnitt, "StartKID"), zuInt32);
        const int32_t bis = mitWert("EndKID", lies(abschnitt, "EndKID"), zuInt32);
        if (von > bis) leererBereich(von, bis);
        for (int64_t k = von; k <= bis; ++k) {
            const auto kid = static_cast<int32_t>(k);
            setzeBekannt(kunde(kid));
            const std::string name = loeseDateinamen(dateinameEintrag(abschnitt), kid, d_);
            if (d_.generatorModus()) {
                // The old workbook stays until the forecast's save replaces it
                // in one step, so a forecast that fails (a full disk) keeps it.
                // The result is this forecast's when another file stands there.
                const fs::path ziel = fs::path(d_.prognosePfad) / name;
                pruefeBeschreibbar(ziel);
                const auto alteMappe = dateiKennung(ziel);
                const long vorher = ui::dialoge().anzahlAnfragen();
                d_.kundenPrognose(kid, 0, 0, name);
                const bool gemeldet = ui::dialoge().anzahlAnfragen() != vorher;
                const auto neueMappe = dateiKennung(ziel);
                const bool da = neueMappe && neueMappe != alteMappe;
                if (da) gespeichert(ziel);
                if (gemeldet || !da) jobFehlgeschlagen(gemeldet);
                continue;
            }
            auto [start, ende] = tage(abschnitt, kid);
            prognoseUndVerschieben(kid, start, ende, name);
        }
    }

    void einzelJob(const std::string& abschnitt, int i) {
        std::string kidText = lies(abschnitt, "KID");
        if (kidText == "no") {
            auto zuInt16 = [](const std::string& t) { return konv::zuInt16(t); };
            const int32_t kandidat = mitWert("StartKID", startKID_, zuInt16) + i - 1;
            if (kandidat <= mitWert("EndKID", endKID_, zuInt16)) kidText = std::to_string(kandidat);
        }
        const int32_t kid = mitWert("KID", kidText, [](const std::string& t) { return konv::zuInt32(t); });
        setzeBekannt(kunde(kid));
        const std::string name = loeseDateinamen(dateinameEintrag(abschnitt), kid, d_);
        auto [start, ende] = tage(abschnitt, kid);
        prognoseUndVerschieben(kid, start, ende, name);
    }

    std::string dateinameEintrag(const std::string& abschnitt) const {
        std::string n = lies(abschnitt, "Dateiname");
        return n == "no" ? batchDateiname_ : n;
    }

    // The job's days; from here on the lines name them beside the customer.
    std::pair<double, double> tage(const std::string& abschnitt, int32_t kid) {
        std::pair<double, double> t{batchStart_, batchEnde_};
        if (!batchHatTage_)
            t = {mitWert("Start", lies(abschnitt, "Start"), batchDatum), mitWert("Ende", lies(abschnitt, "Ende"), batchDatum)};
        setzeBekannt(kunde(kid) + ", " + konv::datumText(t.first) + " bis " + konv::datumText(t.second));
        return t;
    }

    void prognoseUndVerschieben(int32_t kid, double start, double ende, const std::string& name) {
        const fs::path orientierung = fs::path(d_.prognosePfad) / kOrientierungsPrognose;
        // Only the workbook of this forecast may be moved, never one left by an earlier run.
        loescheFallsDa(orientierung);
        const long vorher = ui::dialoge().anzahlAnfragen();
        d_.kundenPrognose(kid, start, ende, "");
        // Any message or question means the forecast did not run as asked (no
        // weather data, a day not computed, the days asked for, cancelled).
        const bool gemeldet = ui::dialoge().anzahlAnfragen() != vorher;
        std::error_code ec;
        bool verschoben = false;
        if (fs::exists(orientierung, ec)) {
            const fs::path ziel = fs::path(d_.prognosePfad) / name;
            // The finished workbook replaces the old one in one step: the old
            // file is never deleted before the new one is in its place.
            pruefeBeschreibbar(ziel);
            fs::rename(orientierung, ziel, ec);
            if (ec) throw Fehler(kDateiInBenutzung, "Fehler beim Zugriff auf Pfad/Datei: " + ziel.string());
            // The new name is on the disk before the job counts as saved.
            datei::synchronisiereOrdner(ziel.parent_path());
            gespeichert(ziel);
            verschoben = true;
        }
        if (gemeldet || !verschoben) jobFehlgeschlagen(gemeldet);
        fortschritt_->MakeAStep();
        vergangen_ = d_.jetzt() - start_;
    }

    IniDatei ini_;
    const BatchDienste& d_;
    BatchErgebnis& ergebnis_;
    std::string jobDatei_;
    std::string abschnitt_, bekannt_;
    bool imKopf_ = true;
    ui::Fortschritt* fortschritt_ = nullptr;
    double start_ = 0, vergangen_ = 0;
    double batchStart_ = 0, batchEnde_ = 0;
    bool batchHatTage_ = false;
    std::string batchDateiname_, startKID_, endKID_;
};

} // namespace

double batchDatum(const std::string& text) {
    if (auto d = konv::leseDatum(text)) return *d;
    // A day number is written without thousands separators: "31.02.2026" is
    // a day that does not exist, never the number 31022026.
    if (text.find('.') == std::string::npos)
        if (auto z = konv::leseZahl(text)) return *z;
    throw Fehler(kTypenUnvertraeglich, kTypFehler);
}

std::string loeseDateinamen(const std::string& eintrag, int32_t kid, const BatchDienste& dienste) {
    std::string name = eintrag;
    if (eintrag == "%KID")
        name = std::to_string(kid) + ".xlsx";
    else if (eintrag == "%Vorname")
        name = dienste.gibKundenFeld("Vorname", kid) + ".xlsx";
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name == ".")
        throw Fehler(52, "Ungültiger Dateiname \"" + name +
                             "\": Ergebnisdateien liegen im Prognoseordner, ein Name darf keinen Ordner und "
                             "kein \"..\" enthalten.");
    return name;
}

BatchErgebnis fuehreBatchAus(const std::string& jobDatei, const BatchDienste& dienste) {
    BatchErgebnis ergebnis;
    const std::string kontextVorher = ui::dialoge().kontext();
    Laeufer laeufer(jobDatei, dienste, ergebnis);
    auto fehler = [&](const std::string& text) {
        ergebnis.status = laeufer.imKopf() ? kBatchNichtNutzbar : kBatchJobFehlgeschlagen;
        ui::meldung(text, ui::Knoepfe::OK, ui::Symbol::Keins, ui::kProgrammTitel);
    };
    try {
        laeufer.lauf();
    } catch (const Fehler& f) {
        fehler(f.anzeige());
    } catch (const std::exception& e) {
        fehler(std::string("0=") + e.what());
    }
    ui::dialoge().setzeKontext(kontextVorher);
    return ergebnis;
}

} // namespace tembra::shell
