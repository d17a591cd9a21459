#include "loadmodels/Lademodellimport.h"

#include "data/Datenbankarbeit.h"
#include "data/Kundensatz.h"
#include "data/Programmzustand.h"
#include "data/TextKontrollieren.h"
#include "loadmodels/Excelarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"

#include <algorithm>
#include <filesystem>

namespace tembra::lademodellimport {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";

std::string ohneFuehrendeLeerzeichen(const std::string& t) {
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a);
}

std::string leerzeichenZuStrich(std::string t) {
    std::replace(t.begin(), t.end(), ' ', '_');
    return t;
}

fs::path modellOrdner() { return fs::path(gDatenPfad) / "Lademodelle"; }

// From here on the workbook is reached by its name in the models folder; a
// file picked elsewhere is not the one that would be read.
void pruefeOrdner(const std::string& pfad) {
    std::error_code ec;
    if (!fs::equivalent(fs::path(pfad).parent_path(), modellOrdner(), ec))
        throw Fehler(kEigenerFehler,
                     "Die Arbeitsmappe liegt nicht im Ordner " + modellOrdner().string() +
                         "/. Lademodelle werden nur aus diesem Ordner importiert.",
                     kQuelle);
}

void zeigeImportfehler(long nummer, const std::string& beschreibung, const std::string& modellName) {
    if (nummer == kDateinamenpufferZuKlein) {
        ui::meldung("Bitte importieren Sie weniger Dateien.");
        return;
    }
    ui::meldung(std::string("Fehler beim Lademodell-Import!") + kCrLf + modellName + " konnte nicht importiert werden!" +
                kCrLf + std::to_string(nummer) + "=" + beschreibung);
}

std::optional<Befund> importiereOhneFehlerbehandlung(std::string& modellName) {
    ui::CommonDialog& cd = ui::commonDialog();
    cd.Filter = kDialogFilter;
    cd.FilterIndex = 1;
    cd.InitDir = gDatenPfad + "Lademodelle/";
    cd.FileName.clear();
    cd.DefaultExt.clear();
    cd.DialogTitle.clear();
    cd.CancelError = false;
    cd.Flags = kDialogFlags;
    cd.Action(1);
    if (cd.FileName.empty()) return std::nullopt;

    const std::string pfad = cd.FileName;
    const std::string titel = cd.FileTitle;
    modellName = modellNameAus(titel);
    if (titel.size() < 4 || !konv::gleichOhneFall(titel.substr(titel.size() - 4), "xlsx"))
        throw Fehler(kEigenerFehler,
                     "Dies ist keine Excel-Arbeitsmappe! Lademodelle werden mittels Excel-Tabellen definiert!", kQuelle);
    // Where a customer's model and location travel as one text
    // "<Modell>,<Ort>", a comma in the model name would split it wrongly.
    // A file named only by its extension gives no name to find the model by.
    const bool ohneNamen = konv::trimme(modellName).empty();
    if (ohneNamen || modellName.find(',') != std::string::npos) {
        ui::meldung(std::string(ohneNamen ? "Der Name eines Lademodells darf nicht leer sein."
                                          : "Der Name eines Lademodells darf kein Komma enthalten.") +
                    kCrLf + "Bitte benennen Sie die Datei \"" + titel + "\" um und importieren Sie sie dann.");
        return std::nullopt;
    }

    int16_t typ = 0;
    const std::string ergebnis = Excelarbeit::pruefeLademodellDatei(pfad, typ);
    const bool warnung = ergebnis.compare(0, 8, "Warnung!") == 0;
    if (!ergebnis.empty() && !warnung) {
        ui::meldung(std::string("Dies ist keine korrekte Lademodelldefinition.") + kCrLf + ergebnis);
        return std::nullopt;
    }
    if (warnung) {
        const auto a = ui::meldung(ergebnis + kCrLf + "Es wird empfohlen dieses Lademodell nicht zu importieren." + kCrLf +
                                       kCrLf + "Wollen Sie dieses Lademodell importieren?",
                                   ui::Knoepfe::JaNein, ui::Symbol::Frage);
        if (a == ui::Antwort::Nein) return std::nullopt;
    }

    {
        db::Recordset rs(gDBVerbindung, "select MID from Lademodelle where ModellName = ?", {db::Wert(modellName)});
        if (!rs.eof()) {
            ui::meldung("Dieses Lademodell ist bereits eingerichtet");
            return std::nullopt;
        }
    }

    pruefeOrdner(pfad);
    // A copy of an earlier workbook of this name that the evaluator still
    // holds would be read instead of the file.
    Excelarbeit::schliesseLademodellMappen(modellName);
    const int16_t ausgaben = Excelarbeit::zaehleLademodellEintraege(modellName, 4, 5, 2);
    const int16_t eingaben = Excelarbeit::zaehleLademodellEintraege(modellName, 1, 5, 1);
    if (Excelarbeit::pruefeLademodellZelle(modellName, ausgaben, 2, 3) &&
        Excelarbeit::pruefeLademodellZelle(modellName, eingaben, 2, 1))
        return Befund{modellName, titel, eingaben, ausgaben};
    ui::meldung("Die Beschreibung des Lademodells ist fehlerhaft!Anzahl der Eingangsparameter oder Ausgangsparameter "
                "ist widersprüchlich!");
    return std::nullopt;
}

} // namespace

std::string modellNameAus(const std::string& dateiTitel) {
    return dateiTitel.substr(0, dateiTitel.size() >= 5 ? dateiTitel.size() - 5 : 0);
}

std::optional<Befund> importiere(std::string& modellName) {
    try {
        return importiereOhneFehlerbehandlung(modellName);
    } catch (const Fehler& f) {
        zeigeImportfehler(f.nummer(), f.beschreibung(), modellName);
    } catch (const std::exception& e) {
        zeigeImportfehler(0, e.what(), modellName);
    }
    return std::nullopt;
}

std::vector<std::string> leseParameterNamen(const std::string& modellName, int anzahl) {
    std::vector<std::string> namen;
    anzahl = std::clamp(anzahl, 0, 255);
    for (int i = 0; i < anzahl; ++i)
        namen.push_back(Excelarbeit::leseLademodellZelle(modellName, static_cast<int16_t>(5 + i), 2).alsText());
    return namen;
}

std::string schlageNamenVor(const std::string& eigenerName, int index) {
    return leerzeichenZuStrich(index == 0 ? eigenerName : ohneFuehrendeLeerzeichen(eigenerName));
}

void pruefeParameterName(std::string& text, bool& Cancel) {
    text = ohneFuehrendeLeerzeichen(text);
    if (text.empty()) {
        ui::meldung("Der Parameter braucht einen Namen.");
        Cancel = true;
    }
    text = leerzeichenZuStrich(text);
    if (text.size() > 10) {
        ui::meldung("Der Parametername soll nicht größer als 10 Zeichen sein!");
        Cancel = true;
    }
    if (!TextKontrollieren::istGueltigerBezeichner(text)) {
        ui::meldung(std::string("Der Parametername muß mit einem Buchstaben beginnen!") + kCrLf +
                        "Und darf nur aus Buchstaben, Ziffern und Tiefstrichen bestehen." + kCrLf +
                        "Natürlich ist das Minuszeichen am Ende des Parameternamens gestattet.",
                    ui::Knoepfe::OK, ui::Symbol::Information);
        Cancel = true;
    }
}

std::string gespeicherterName(const std::string& name) {
    if (name.size() >= 5 && konv::gleichOhneFall(name.substr(0, 5), "datum")) return "Datum" + name.substr(5);
    return name;
}

Namensliste baueParameterListe(std::vector<std::string>& namen) {
    Namensliste n;
    for (size_t i = 0; i < namen.size(); ++i) {
        if (namen[i].empty()) {
            ui::meldung("Sie müssen allen Parametern einen Namen geben");
            return n;
        }
        bool cancel = false;
        pruefeParameterName(namen[i], cancel);
        if (cancel) {
            n.feld = static_cast<int>(i);
            return n;
        }
        if (i > 0) n.liste += ",";
        n.liste += gespeicherterName(namen[i]);
    }
    // A stored list of one character is read back as no name at all.
    if (n.liste.size() == 1) {
        ui::meldung(std::string("Ein einzelner Parameter braucht einen Namen aus mindestens zwei Zeichen.") + kCrLf +
                    "Bitte verlängern Sie den Namen \"" + n.liste + "\".");
        n.liste.clear();
        n.feld = 0;
        return n;
    }
    n.ok = true;
    return n;
}

int32_t registriere(const std::string& modellName, const std::optional<std::string>& parameterListe) {
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                          {db::Wert(modellName), parameterListe ? db::Wert(*parameterListe) : db::Wert()});
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

db::Recordset ersatzModelle(int32_t mid) { return db::Recordset(gDBVerbindung, kErsatzAbfrage, {db::Wert(mid)}); }

std::string anzahlText(int anzahl) { return std::to_string(anzahl) + " Lademodelle verfügbar"; }

std::string ersetzenTitel(int32_t mid) {
    return Datenbankarbeit::gibLademodellFeld("ModellName", mid) + " ersetzen durch...";
}

std::string loeschFrage(int32_t mid) {
    return "Wollen Sie \"" + Datenbankarbeit::gibLademodellFeld("ModellName", mid) + "\" wirklich Löschen?";
}

void loescheMitErsatz(int32_t alt, int32_t ersatz) {
    db::Transaktion t(gDBVerbindung);
    {
        // Customers never point to a model that is not there.
        db::Recordset rs(gDBVerbindung, "select MID from Lademodelle where MID = ?", {db::Wert(ersatz)});
        if (rs.eof() || ersatz == alt)
            throw Fehler(kEigenerFehler, "Das Ersatzmodell " + std::to_string(ersatz) + " ist nicht eingerichtet.",
                         kQuelle);
    }
    // The locations of the customers that move: their weather tables get the
    // replacement's input columns, as a customer saved with it would.
    std::vector<int32_t> orte;
    for (db::Recordset rs(gDBVerbindung,
                          "select distinct k.Wetterbezug from Kunden k inner join WetterPunkte w on w.OID = k.Wetterbezug "
                          "where k.Lademodell = ?",
                          {db::Wert(alt)});
         !rs.eof(); rs.moveNext())
        orte.push_back(static_cast<int32_t>(rs.field(0).alsLong()));
    gDBVerbindung.execute("update Kunden set Lademodell = ? where Lademodell = ?", {db::Wert(ersatz), db::Wert(alt)});
    for (int32_t oid : orte) Kundensatz::erweitereWetterTabelle(ersatz, oid);
    gDBVerbindung.execute("delete from Lademodelle where MID = ?", {db::Wert(alt)});
    t.commit();
}

} // namespace tembra::lademodellimport
