#include "weather/UmgebungsdatenImport.h"

#include "data/Datenbankarbeit.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/LangerVorgang.h"
#include "platform/xl/Anwendung.h"
#include "weather/UmgebungsdatenEingabe.h"
#include "weather/UmgebungsdatenOrte.h"

#include <vector>

namespace tembra {

namespace {

constexpr int32_t kLetzteZeile = 65535;

// Unloads the progress window and closes the workbook without saving on
// every way out of an import.
struct ImportAufraeumen {
    xl::MappeRef mappe;
    bool fortschritt = false;
    ~ImportAufraeumen() {
        if (fortschritt) ui::dialoge().entladeFortschritt();
        if (mappe) {
            try {
                if (mappe->offen()) mappe->schliessen(false);
            } catch (...) {
            }
        }
    }
};

bool istDatenblatt(const xl::Blatt& blatt) {
    if (Umgebungsdaten::liestSichAlsDatum(blatt.wert(2, 1))) return true;
    const xl::Wert a1 = blatt.wert(1, 1);
    return a1.istText() && a1.text() == "Datum";
}

// The cell as the question about a stored day names it.
std::string zellText(const xl::Wert& w) {
    if (w.istDatum()) return konv::datumZeitText(w.zahl());
    return w.alsText();
}

std::string tagText(double tag) { return konv::datumZeitText(tag); }

} // namespace

namespace Import_Data {

int32_t zaehleEinfuegbareDatensaetze(const xl::Blatt& blatt, int16_t m, double& erster, double& letzter) {
    int32_t n = 0;
    try {
        auto a2 = Umgebungsdaten::alsTag(blatt.wert(2, 1));
        if (!a2) return 0;
        erster = *a2;
        for (int32_t r = 2; r <= kLetzteZeile; ++r) {
            auto tag = Umgebungsdaten::alsTag(blatt.wert(r, 1));
            if (!tag) break;
            bool gut = true;
            for (int k = 2; k <= m && gut; ++k) {
                const xl::Wert w = blatt.wert(r, k);
                if (w.istLeerOderLeertext()) continue;
                gut = Umgebungsdaten::alsSingle(w).has_value();
            }
            if (!gut) break;
            letzter = *tag;
            ++n;
        }
    } catch (const std::exception&) {
        // the rows passed so far count
    }
    return n;
}

void importiereUmgebungsdaten(const std::string& pfad, const std::string& ortsName) {
    const ui::LangerVorgang vorgang("ein Import von Umgebungsdaten", "er");
    if (!vorgang.haelt()) return;
    ImportAufraeumen aufraeumen;
    try {
        if (!gExcelApp) throw Fehler(91, "Die Tabellenkalkulation ist nicht geladen.", "Import_Data");
        aufraeumen.mappe = gExcelApp->oeffne(pfad);
        xl::BlattRef blatt;
        for (int i = 1; i <= aufraeumen.mappe->anzahlBlaetter(); ++i) {
            xl::BlattRef b = aufraeumen.mappe->blatt(i);
            if (istDatenblatt(*b)) {
                blatt = b;
                break;
            }
        }
        if (!blatt) {
            ui::meldung("Dies scheint keine Umgebungsdaten zu enthalten.\r\nImport abgebrochen!", ui::Knoepfe::OK,
                        ui::Symbol::Information);
            return;
        }

        const std::string tabelle = Umgebungsdaten::ortsTabelle(ortsName);
        const std::vector<std::string> spalten = gDBVerbindung.spaltenNamen(tabelle);
        const auto m = static_cast<int16_t>(spalten.size());

        ui::Fortschritt& fs = ui::frmFortschritt();
        aufraeumen.fortschritt = true;
        fs.setzeBereich(0, 100);
        fs.setzeText("Import wird vorbereitet. Bitte haben Sie etwas Geduld!");
        fs.zeige();

        double erster = 0, letzter = 0;
        const int32_t n = zaehleEinfuegbareDatensaetze(*blatt, m, erster, letzter);
        if (n == 0) {
            ui::meldung("Es wurden keine einfügbare Datensätze gefunden.\r\nEs wird nichts importiert.",
                        ui::Knoepfe::OK, ui::Symbol::Kritisch, "Fehler");
            return;
        }
        const std::string frage = "Es wurden " + std::to_string(n) + " einfügbare Datensätze gefunden.\r\n" +
                                  "Diese umfassen den Zeitraum von " + tagText(erster) + " bis " +
                                  tagText(letzter) + "\r\nSollen diese importiert werden?";
        if (ui::meldung(frage, ui::Knoepfe::JaNein, ui::Symbol::Frage, "Import starten?") != ui::Antwort::Ja) return;

        fs.setzeText("Import wird durchgeführt. Bitte haben Sie etwas Geduld!");
        // Column names come from the table itself; quoted, a name is never read as SQL.
        const std::vector<std::string> namen = Umgebungsdaten::namenFuerAnweisungen(spalten);
        db::Anweisung gespeichert =
            gDBVerbindung.prepare("select count(*) from " + tabelle + " where " + namen[0] + "=?");

        for (int32_t r = 2; r <= n + 1; ++r) {
            const double d = *Umgebungsdaten::alsTag(blatt->wert(r, 1));
            const db::Wert tag = db::Wert::datum(d);
            const bool vorhanden = gespeichert.query({tag}).field(0).alsLong() > 0;
            // The values of the row, converted before anything is written:
            // stored days get them as they stand, new days keep one decimal
            // place, as the number format "0.0" shows them.
            Umgebungsdaten::Tageswerte werte;
            for (int k = 2; k <= m; ++k) {
                const xl::Wert w = blatt->wert(r, k);
                if (w.istLeerOderLeertext()) continue;
                auto z = Umgebungsdaten::alsZahl(w);
                if (!z) throw Fehler(13, "Typen unverträglich", "Import_Data");
                werte.emplace_back(static_cast<size_t>(k - 1),
                                   static_cast<float>(vorhanden ? *z : konv::rundeWieZahlenformat(*z, 1)));
            }
            if (vorhanden) {
                const std::string text = "Für den " + zellText(blatt->wert(r, 1)) +
                                         " stehen bereits Umgebungsdaten zur Verfügung.\r\n" +
                                         "Sollen Diese überschrieben werden?";
                const ui::Antwort a =
                    ui::meldung(text, ui::Knoepfe::JaNeinAbbrechen, ui::Symbol::Ausrufezeichen, "Vorsicht!");
                if (a == ui::Antwort::Abbrechen) break;
                if (a == ui::Antwort::Ja) Umgebungsdaten::ueberschreibeTag(tabelle, namen, d, werte);
            } else {
                Umgebungsdaten::fuegeTagEin(tabelle, namen, d, werte);
            }
            fs.setzeWert(static_cast<int32_t>(konv::rundeHalbGerade((r - 1) * 100.0 / n)));
            ui::dialoge().ereignisseVerarbeiten();
        }
    } catch (const Fehler& f) {
        ui::meldung(f.anzeige());
    } catch (const std::exception& e) {
        ui::meldung(std::string("0=") + e.what());
    }
}

} // namespace Import_Data
} // namespace tembra
