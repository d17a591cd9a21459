#include "importexport/Kundenmappe.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fortschritt.h"
#include "platform/ui/LangerVorgang.h"
#include "platform/xl/Anwendung.h"

#include <filesystem>
#include <vector>

namespace tembra {

const std::array<const char*, 18> kKundenmappeKoepfe{
    "Kundennummer",     "Zählpunktbezeichnung",    "Vorname",           "Nachname",       "Straße",
    "Postleitzahl",     "Wohnort",                 "Anlagentyp",        "AnlagenBaujahr", "Anlagenleistung",
    "Anlagensteuerung", "Lademodell",              "Wetterbezugsort",   "Jahresheizenergiebedarf",
    "Temperaturmaßzahl", "Vertragspartner",        "Abrechnungsnmonat", "Heizenergiemodell",
};

namespace {

int32_t& grenze() {
    static int32_t g = 0;
    return g;
}

const char* const kExportSQL =
    "select Kunden.Kundennummer, Kunden.Zählpunktbezeichnung, Kunden.Vorname, Kunden.Nachname, "
    "Kunden.Strasse as \"Straße\", Kunden.PLZ as Postleitzahl, Kunden.Ort as Wohnort, "
    "HeizungsTyp.TypBeschreibung as Anlagentyp, Kunden.AnlagenBauJahr as AnlagenBaujahr, "
    "Kunden.AnlagenLeistung as Anlagenleistung, SteuerungsTyp.SteuerungsName as Anlagensteuerung, "
    "Lademodelle.ModellName as Lademodell, WetterPunkte.OrtsName as Wetterbezugsort, "
    "Kunden.JahresHeizEBedarf as Jahresheizenergiebedarf, Kunden.JVBWert as \"Temperaturmaßzahl\", "
    "Vertragspartner.FirmenName as Vertragspartner, Monate.Monat as Abrechnungsnmonat, "
    "Heizenergiemodelle.PModellname as Heizenergiemodell, Kunden.KID "
    "from Kunden "
    "inner join HeizungsTyp on Kunden.AnlagenTyp = HeizungsTyp.TID "
    "inner join SteuerungsTyp on Kunden.AnlagenSteuerung = SteuerungsTyp.SID "
    "inner join Lademodelle on Kunden.Lademodell = Lademodelle.MID "
    "inner join WetterPunkte on Kunden.Wetterbezug = WetterPunkte.OID "
    "inner join Vertragspartner on Kunden.VertragsPartner = Vertragspartner.FID "
    "inner join Monate on Kunden.Abrechnungsmonat = Monate.MID "
    "inner join Heizenergiemodelle on Kunden.StdPrognoseArt = Heizenergiemodelle.PID";

} // namespace

xl::Wert alsZellwert(const db::Wert& w) {
    switch (w.art()) {
    case db::WertArt::Null: return xl::Wert();
    case db::WertArt::Text: return xl::Wert(w.alsText());
    case db::WertArt::Boolean: return xl::Wert::wahrheit(w.alsBool());
    case db::WertArt::Single: {
        auto z = konv::lesePunktZahl(konv::singleZuText(w.alsSingle(), '.'));
        return xl::Wert(z ? *z : w.alsDouble());
    }
    case db::WertArt::Datum: return xl::Wert::datum(w.alsDouble());
    default: return xl::Wert(w.alsDouble());
    }
}

namespace {

// Rows read or written between two turns of the window events: the bar
// moves and the other windows repaint while a large export runs.
constexpr size_t kZeilenJeEreignisrunde = 250;

void zeigeFehler(const std::exception& e) {
    if (auto* f = dynamic_cast<const Fehler*>(&e)) ui::meldung(f->anzeige());
    else ui::meldung(e.what());
}

} // namespace

int32_t kundenJeMappe() { return grenze() > 0 ? grenze() : kKundenmappeLetzteZeile - 1; }
void setzeKundenJeMappe(int32_t anzahl) { grenze() = anzahl > 0 ? anzahl : 0; }

bool exportiereKunden(const std::string& dateiname) {
    const ui::LangerVorgang vorgang("ein Kundenexport", "er");
    if (!vorgang.haelt()) return false;
    ui::Fortschritt& fs = ui::frmFortschritt();
    fs.zeige();
    fs.setzeText("Export wird durchgeführt. Bitte haben Sie etwas Geduld!");
    ui::dialoge().ereignisseVerarbeiten();
    xl::MappeRef mappe;
    try {
        db::Recordset r(gDBVerbindung, kExportSQL);
        if (r.eof()) {
            ui::meldung("Es sind keine Kunden da, die exportiert werden können.");
            ui::dialoge().entladeFortschritt();
            return false;
        }
        std::vector<std::vector<xl::Wert>> zeilen;
        for (; !r.eof(); r.moveNext()) {
            if (zeilen.size() % kZeilenJeEreignisrunde == 0) ui::dialoge().ereignisseVerarbeiten();
            std::vector<xl::Wert> z;
            for (int i = 0; i < kKundenmappeSpalten; ++i) z.push_back(alsZellwert(r.field(i)));
            zeilen.push_back(std::move(z));
        }
        r.close();
        const std::string basis = dateiname.substr(0, dateiname.size() >= 5 ? dateiname.size() - 5 : 0);
        const auto anzahl = static_cast<int32_t>(zeilen.size());
        const int32_t jeMappe = kundenJeMappe();
        const int32_t mappen = (anzahl + jeMappe - 1) / jeMappe;
        if (mappen > 1)
            ui::meldung(std::string("Ihr Export wird in mehrere Dateien aufgeteilt.") + "\r\n" + "Die erste Datei wird " +
                            basis + "(" + "1).xlsx heißen.",
                        ui::Knoepfe::OK, ui::Symbol::Information);
        fs.initialize(anzahl);
        const std::string vorlage = gDatenPfad + kKundenmappeVorlage;
        const bool mitVorlage = std::filesystem::exists(vorlage);
        int32_t naechste = 0;
        for (int32_t m = 1; m <= mappen; ++m) {
            mappe = mitVorlage ? gExcelApp->oeffne(vorlage) : gExcelApp->neueMappe();
            xl::BlattRef blatt = mappe->blatt(1);
            if (!mitVorlage)
                for (int s = 0; s < 18; ++s) blatt->setzeWert(1, s + 1, xl::Wert(kKundenmappeKoepfe[s]));
            int32_t zeile = 2;
            for (; naechste < anzahl && zeile - 2 < jeMappe; ++naechste, ++zeile) {
                const auto& z = zeilen[static_cast<size_t>(naechste)];
                for (int s = 0; s < kKundenmappeSpalten; ++s) {
                    if (z[static_cast<size_t>(s)].istLeer()) blatt->leere(zeile, s + 1);
                    else blatt->setzeWert(zeile, s + 1, z[static_cast<size_t>(s)]);
                }
                fs.MakeAStep();
                if (static_cast<size_t>(naechste + 1) % kZeilenJeEreignisrunde == 0) ui::dialoge().ereignisseVerarbeiten();
            }
            blatt->setzeWert(zeile, 1, xl::Wert("ENDE"));
            // The new file replaces an older one only once it is complete.
            mappe->speichernUnter(mappen > 1 ? basis + "(" + std::to_string(m) + ").xlsx" : basis + ".xlsx",
                                  [] { ui::dialoge().ereignisseVerarbeiten(); });
            mappe->schliessen(false);
            mappe.reset();
        }
        ui::dialoge().entladeFortschritt();
        ui::meldung(std::to_string(anzahl) + " Kunden wurden exportiert.");
    } catch (const std::exception& e) {
        if (mappe) {
            try {
                mappe->schliessen(false);
            } catch (...) {
            }
        }
        ui::dialoge().entladeFortschritt();
        zeigeFehler(e);
    }
    return false;
}

} // namespace tembra
