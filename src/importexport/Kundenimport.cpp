#include "importexport/Kundenimport.h"

#include "data/Datenbankarbeit.h"
#include "data/TextKontrollieren.h"
#include "importexport/Ersatzwahl.h"
#include "importexport/Importspeichern.h"
#include "importexport/Importzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fortschritt.h"
#include "platform/ui/LangerVorgang.h"
#include "platform/xl/Anwendung.h"

#include <cfloat>
#include <cmath>

namespace tembra {

namespace {

constexpr int32_t kErsteNichtGeleseneZeile = 65535;

// How a row ends.
enum class Status { NichtImportiert = 0, Importiert = 1, Ueberarbeiten = 2 };

// The first row of a lookup table whose text column equals the text (as
// the database compares), or 0.
int32_t suche(const char* tabelle, const char* id, const char* spalte, const std::string& text) {
    const db::Wert w = gDBVerbindung.skalar(std::string("select ") + id + " from " + tabelle + " where " + spalte +
                                                "=? order by " + id,
                                            {db::Wert(text)});
    return w.istNull() ? 0 : static_cast<int32_t>(w.alsLong());
}

int32_t sucheOderFuegeEin(const char* tabelle, const char* id, const char* spalte, const std::string& text) {
    if (int32_t gefunden = suche(tabelle, id, spalte, text)) return gefunden;
    gDBVerbindung.execute(std::string("insert into ") + tabelle + " (" + spalte + ") values (?)", {db::Wert(text)});
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

void zeigeFehler(const std::exception& e) {
    if (auto* f = dynamic_cast<const Fehler*>(&e)) ui::meldung(f->anzeige());
    else ui::meldung(e.what());
}

class Zeilenleser {
public:
    Zeilenleser(const xl::BlattRef& blatt, int32_t zeile) : blatt_(blatt), zeile_(zeile) {}

    xl::Wert zelle(int s) const { return blatt_->wert(zeile_, s); }
    // An error value (#N/A, #DIV/0!, ...) is a value of the wrong type in every
    // column: never taken as its text.
    bool fehler(int s) const { return zelle(s).istFehler(); }
    std::string text(int s) const { return zelle(s).alsText(); }
    size_t laenge(int s) const { return konv::zeichenZahl(text(s)); }
    std::string erste(int s, size_t n) const { return konv::ersteZeichen(text(s), n); }
    // The cell as a number: empty 0, a text by its German number (else Fehler 13).
    double zahl(int s) const {
        const xl::Wert w = zelle(s);
        if (w.istText()) return w.text().empty() ? 0 : konv::zuZahl(w.text());
        return w.zahl();
    }
    bool leerOderNull(int s) const {
        const xl::Wert w = zelle(s);
        return w.istLeerOderLeertext() || zahl(s) == 0;
    }
    // The cell's value unchanged, as the database takes it.
    db::Wert wert(int s) const {
        const xl::Wert w = zelle(s);
        if (w.istLeer()) return db::Wert::null();
        if (w.istText()) return db::Wert(w.text());
        if (w.istWahrheit()) return db::Wert(w.wahrheit());
        return db::Wert(w.zahl());
    }

private:
    xl::BlattRef blatt_;
    int32_t zeile_;
};

struct Lauf {
    xl::MappeRef mappe;
    xl::BlattRef blatt;
    int blattNr = 1;
    bool geloggt = false;
    bool ende = false;
};

class Zeile {
public:
    Zeile(Lauf& lauf, int32_t nr) : lauf_(lauf), nr_(nr), z_(lauf.blatt, nr) {}

    void importiere() {
        ImportKundenDaten& d = gImportKundenDaten;
        status_ = Status::Importiert;
        gImportUeberschreiben = false;
        codes_.clear();
        int32_t kid = 0;
        bool gelesen = false;
        try {
            kid = pruefeDoppelt();
            gelesen = status_ != Status::NichtImportiert && leseSpalten();
        } catch (const Fehler& f) {
            // A number too large for its element: this row only.
            if (f.nummer() != kUeberlauf) throw;
            gelesen = false;
        }
        if (!gelesen) status_ = Status::NichtImportiert;
        if (status_ == Status::NichtImportiert) {
            if (protokolliereNichtImportiert(nr_, lauf_.mappe, lauf_.blattNr)) lauf_.geloggt = true;
            melde(z_.text(1), z_.text(4), z_.text(3), " nicht importiert");
            return;
        }
        ImportKundenDaten satz = d;
        if (status_ == Status::Ueberarbeiten) {
            satz[18] = db::Wert(true);
            satz[19] = db::Wert(codes_);
        }
        speichereImportKunde(satz, kid);
        melde(d[0].alsText(), d[3].alsText(), d[2].alsText(), " importiert");
    }

private:
    void melde(const std::string& nummer, const std::string& nachname, const std::string& vorname,
               const char* ergebnis) {
        ui::dialoge().frmImportstatus().meldeImport(nummer + ", " + nachname + ", " + vorname + ergebnis);
    }

    // The KID of the customer to overwrite, or 0.
    int32_t pruefeDoppelt() {
        // The number as it is stored: its first 20 characters.
        if (z_.fehler(1)) return 0; // the row is not imported (column 1)
        db::Recordset r(gDBVerbindung, "select * from Kunden where Kundennummer=? order by KID",
                        {db::Wert(z_.erste(1, 20))});
        if (r.eof()) return 0;
        const ui::Antwort a =
            ui::meldung("Der Kunde " + z_.text(4) + ", " + z_.text(3) + ", Kundennummer: " + z_.text(1) + "\r\n" +
                            "ist bereits vorhanden!" + "\r\n" + "\r\n" +
                            "Sollen die Daten in Tembra überschrieben werden?",
                        ui::Knoepfe::JaNeinAbbrechen, ui::Symbol::Keins, "Kunden ersetzen oder ganz Abbrechen?");
        if (a == ui::Antwort::Ja) {
            gImportUeberschreiben = true;
            if (protokolliereUeberschrieben(nr_, lauf_.mappe, lauf_.blattNr, r)) lauf_.geloggt = true;
            return static_cast<int32_t>(r.field(0).alsLong());
        }
        if (a == ui::Antwort::Abbrechen) lauf_.ende = true;
        status_ = Status::NichtImportiert;
        return 0;
    }

    // After a dialog: false when the row ends (skipped or import stopped).
    bool nachDialog(const db::Wert& antwort, const char* code, int32_t zaehlerAbzug) {
        status_ = Status::Ueberarbeiten;
        codes_ += code;
        const double a = antwort.alsDouble();
        if (a == kKundeUebergehen) return false;
        if (a == kImportAbbrechen) {
            ui::meldung(std::string("Import auf Nutzerwunsch hin abgebrochen.") + "\r\n" +
                        std::to_string(nr_ - zaehlerAbzug) + " Kunden wurden bearbeitet.");
            lauf_.ende = true;
            return false;
        }
        return true;
    }
    bool liste(db::Wert& e, const char* tabelle, const char* feld, int s, const char* code, int32_t abzug) {
        waehleErsatz(e, tabelle, feld, z_.erste(s, 50), z_.text(1), z_.text(4));
        return nachDialog(e, code, abzug);
    }
    bool wert(db::Wert& e, const char* anweisung, const char* feld, int s, const char* code, int32_t abzug) {
        frageFehlendenWert(e, anweisung, feld, z_.text(s), z_.text(1), z_.text(4));
        return nachDialog(e, code, abzug);
    }

    // Columns 1 to 19; false when the row is not imported.
    bool leseSpalten() {
        ImportKundenDaten& d = gImportKundenDaten;
        struct Text {
            int spalte;
            size_t laenge;
        };
        const Text texte[] = {{1, 20}, {2, 33}, {3, 20}, {4, 35}, {5, 20}};
        // A text column or a number column without a replacement dialog: an
        // error value there ends the row as not imported.
        auto falsch = [&](int s) { return z_.fehler(s) || z_.laenge(s) == 0; };
        for (int i = 0; i < 5; ++i) {
            if (falsch(texte[i].spalte)) return false;
            d[static_cast<size_t>(i)] = db::Wert(z_.erste(texte[i].spalte, texte[i].laenge));
        }
        if (z_.fehler(6) || z_.laenge(6) != 5) return false;
        d[5] = z_.wert(6);
        if (falsch(7)) return false;
        d[6] = db::Wert(z_.erste(7, 35));
        if (falsch(8)) return false;
        d[7] = db::Wert(sucheOderFuegeEin("HeizungsTyp", "TID", "TypBeschreibung", z_.erste(8, 50)));
        if (z_.fehler(9)) return false;
        const double baujahr = z_.zahl(9);
        if (baujahr < 1900 || baujahr > 9999) return false;
        d[8] = z_.wert(9);

        // Where a replacement dialog is offered, an error value asks for the replacement.
        if (z_.fehler(10) || z_.leerOderNull(10)) {
            if (!wert(d[9], "Bitte geben Sie ein el.Leistung in kW an.", "Anlagenleistung", 10, " 11", 2)) return false;
        } else {
            d[9] = db::Wert(konv::zuInt32(z_.zahl(10)));
        }

        if (z_.laenge(11) == 0) return false;
        if (int32_t sid = z_.fehler(11) ? 0 : suche("SteuerungsTyp", "SID", "SteuerungsName", z_.erste(11, 50)))
            d[10] = db::Wert(sid);
        else if (!liste(d[10], "SteuerungsTyp", "Anlagensteuerung", 11, " 10", 2)) return false;
        if (z_.text(8) == "Fußbodenspeicherheizungen" && z_.text(11) != "rückwärts") {
            ui::meldung(std::string("Fußbodenspeicherheizungen werden in der Regel in Rückwärtssteuerung betrieben, um "
                                    "zum Ende der Freigabedauer die volle Bereitschaft der Anlage zu sichern.") +
                            "\r\n" + "\r\n" + "Ihre Eingabe weicht von dieser Regel ab." + "\r\n" + "Sind Sie sicher?",
                        ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen, "Fehlermöglichkeit");
            if (!liste(d[10], "SteuerungsTyp", "Anlagensteuerung", 11, " 10", 1)) return false;
        }

        const int32_t mid =
            z_.laenge(12) == 0 || z_.fehler(12) ? 0 : suche("Lademodelle", "MID", "ModellName", z_.erste(12, 50));
        if (mid) d[11] = db::Wert(mid);
        else if (!liste(d[11], "Lademodelle", "Lademodell", 12, " 13", 1)) return false;

        if (z_.laenge(13) == 0) return false;
        if (!leseOrt(d[12])) return false;

        if (z_.fehler(14) || z_.leerOderNull(14)) {
            if (!wert(d[13], "Bitte geben sie einen Jahres-Heizenergiebedarf in MWh/a ein.", kFeldJahresHeizEBedarf,
                      14, " 14", 1))
                return false;
        } else {
            const double x = z_.zahl(14);
            if (!std::isfinite(x) || std::fabs(x) > FLT_MAX) throw Fehler(kUeberlauf, "Überlauf");
            d[13] = db::Wert(static_cast<double>(static_cast<float>(x)));
        }

        if (z_.fehler(15) || z_.leerOderNull(15)) {
            if (!wert(d[14], "Die fehlende Temperatur-Maßzahl bitte eingeben.", "Temperatur-Maßzahl", 15, " 15", 1))
                return false;
        } else {
            d[14] = db::Wert(static_cast<int32_t>(konv::zuInt16(z_.zahl(15))));
        }

        if (falsch(16)) return false;
        d[15] = db::Wert(sucheOderFuegeEin("Vertragspartner", "FID", "FirmenName", z_.erste(16, 50)));

        if (int32_t monat = z_.fehler(17) ? 0 : suche("Monate", "MID", "Monat", z_.erste(17, 10))) {
            d[16] = db::Wert(monat);
        } else {
            d[16] = db::Wert(1);
            status_ = Status::Ueberarbeiten;
            codes_ += " 17";
        }

        const std::string modell = z_.fehler(18) ? std::string() : z_.text(18);
        if (modell == "Ypr/Qal Temperatur-Modell") d[17] = db::Wert(3);
        else if (modell == "5171-Modell") d[17] = db::Wert(2);
        else if (modell == "Eingabe") d[17] = db::Wert(1);
        else if (!liste(d[17], "Heizenergiemodelle", "Heizenergiemodell", 18, " 18", 1)) return false;

        if (z_.fehler(19)) return false;
        d[20] = db::Wert(z_.laenge(19) > 0 ? z_.erste(19, 30) : std::string(" "));
        return true;
    }

    // Column 13: a known location, a new one, or one from the list.
    bool leseOrt(db::Wert& e) {
        const std::string name = z_.erste(13, 50);
        if (!z_.fehler(13) && TextKontrollieren::istGueltigerBezeichner(z_.text(13))) {
            if (int32_t oid = suche("WetterPunkte", "OID", "OrtsName", name)) {
                e = db::Wert(oid);
                return true;
            }
            // A name the data store refuses for a new location goes to the list as well.
            if (Datenbankarbeit::pruefeNeuenOrtsNamen(name).empty()) {
                e = db::Wert(Datenbankarbeit::legeWetterPunktAn(name));
                return true;
            }
        }
        return liste(e, "WetterPunkte", "Wetter-Bezugsort", 13, " 16", 1);
    }

    Lauf& lauf_;
    int32_t nr_;
    Zeilenleser z_;
    Status status_ = Status::Importiert;
    std::string codes_;
};

bool zeileLeer(const xl::BlattRef& blatt) {
    for (int s = 1; s <= 10; ++s)
        if (!blatt->wert(2, s).alsText().empty()) return false;
    return true;
}

} // namespace

bool importiereKunden(const std::string& pfad) {
    const ui::LangerVorgang vorgang("ein Kundenimport", "er");
    if (!vorgang.haelt()) return false;
    ui::Dialoge& dlg = ui::dialoge();
    ui::Importstatus& status = dlg.frmImportstatus();
    dlg.ereignisseVerarbeiten();
    gImportKundenDaten[18] = db::Wert(false);
    gImportKundenDaten[19] = db::Wert(std::string());
    Lauf lauf;
    int32_t nr = 0;
    try {
        if (!gExcelApp) throw Fehler(kKeinObjekt, "Objekterstellung durch ActiveX-Komponente nicht möglich.");
        lauf.mappe = gExcelApp->oeffne(pfad);
        if (zeileLeer(lauf.mappe->blatt(1))) {
            lauf.blattNr = 2;
            if (zeileLeer(lauf.mappe->blatt(2))) {
                ui::meldung("Keine Kunden zum Importieren gefunden.");
                lauf.mappe->schliessen(false);
                status.verberge();
                dlg.entladeImportstatus();
                return true;
            }
        }
        lauf.blatt = lauf.mappe->blatt(lauf.blattNr);
        status.zeige();
        dlg.ereignisseVerarbeiten();
        for (nr = 2; nr < kErsteNichtGeleseneZeile && !lauf.ende; ++nr) {
            if (konv::gross(lauf.blatt->wert(nr, 1).alsText()) == "ENDE") break;
            Zeile(lauf, nr).importiere();
            if ((nr + 1) % 3 == 0) dlg.ereignisseVerarbeiten();
        }
        dlg.entladeImportstatus();
        lauf.mappe->schliessen(true);
    } catch (const std::exception& e) {
        // The failing row is logged, and a log written in this run is kept.
        if (lauf.mappe && lauf.mappe->offen()) {
            try {
                if (lauf.blatt && nr >= 2 && protokolliereNichtImportiert(nr, lauf.mappe, lauf.blattNr))
                    lauf.geloggt = true;
                if (lauf.geloggt) lauf.mappe->speichern();
            } catch (const std::exception&) {
            }
            try {
                lauf.mappe->schliessen(false);
            } catch (const std::exception&) {
            }
        }
        dlg.entladeImportstatus();
        zeigeFehler(e);
    }
    return true;
}

} // namespace tembra
