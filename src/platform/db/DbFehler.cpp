#include "platform/db/DbFehler.h"

#include <sqlite3.h>

#include <string_view>

namespace tembra::db {

long hilfeKontext(const Fehler& f) noexcept {
    if (auto* d = dynamic_cast<const DbFehler*>(&f)) return d->hilfeKontext();
    return 0;
}

std::string beschreibungZuCode(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        return "Die Datenbank ist von einem anderen Programm gesperrt und wurde in der Wartezeit nicht frei.";
    case SQLITE_LOCKED: return "Eine Tabelle der Datenbank ist gerade gesperrt.";
    case SQLITE_READONLY: return "Die Datenbankdatei ist schreibgeschützt; es kann nichts gespeichert werden.";
    case SQLITE_FULL: return "Der Datenträger ist voll; die Datenbank kann nicht weiterschreiben.";
    case SQLITE_NOTADB: return "Die Datei ist keine Datenbank.";
    case SQLITE_CANTOPEN:
        return "Die Datenbankdatei lässt sich nicht öffnen (sie fehlt, oder Datei oder Ordner sind nicht "
               "zugänglich).";
    case SQLITE_CORRUPT: return "Die Datenbankdatei ist beschädigt.";
    case SQLITE_CONSTRAINT:
        return "Ein Wert verletzt eine Regel der Tabelle (doppelter Schlüssel oder fehlender Pflichtwert).";
    case SQLITE_IOERR: return "Beim Lesen oder Schreiben der Datenbankdatei trat ein Ein-/Ausgabefehler auf.";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "Der Zugriff auf die Datenbankdatei ist nicht erlaubt.";
    case SQLITE_NOMEM: return "Der Datenbank fehlt Arbeitsspeicher.";
    case SQLITE_INTERRUPT: return "Die Datenbankanweisung wurde abgebrochen.";
    case SQLITE_TOOBIG: return "Ein Text oder Wert ist zu groß für die Datenbank.";
    case SQLITE_MISMATCH: return "Ein Wert passt nicht zum Typ seiner Spalte.";
    case SQLITE_RANGE: return "Eine Anweisung bekam einen Wert für einen Platzhalter, den sie nicht hat.";
    case SQLITE_SCHEMA: return "Die Tabellen der Datenbank wurden während der Anweisung geändert.";
    case SQLITE_NOLFS: return "Die Datenbankdatei ist zu groß für dieses Dateisystem.";
    case SQLITE_MISUSE: return "Die Datenbank wurde in einer unzulässigen Reihenfolge angesprochen.";
    default: return {};
    }
}

namespace {

// A statement's failures, by the words of the engine's text.
struct Textfehler {
    const char* muster;
    const char* deutsch;
};
const Textfehler kTextfehler[] = {
    {"no such table", "Die Datenbank hat keine Tabelle dieses Namens."},
    {"no such view", "Die Datenbank hat keine Tabelle dieses Namens."},
    {"no such column", "Die Tabelle hat keine Spalte dieses Namens."},
    {"has no column named", "Die Tabelle hat keine Spalte dieses Namens."},
    {"duplicate column name", "Die Tabelle hat schon eine Spalte dieses Namens."},
    {"already exists", "Eine Tabelle oder ein Index dieses Namens besteht schon."},
    {"there is already", "Eine Tabelle oder ein Index dieses Namens besteht schon."},
    {"no such index", "Die Datenbank hat keinen Index dieses Namens."},
    {"ambiguous column name", "Ein Spaltenname der Anweisung gehört zu mehreren Tabellen."},
    {"no such function", "Die Anweisung ruft eine Funktion auf, die die Datenbank nicht kennt."},
    {"wrong number of arguments", "Eine Funktion der Anweisung hat die falsche Zahl von Argumenten."},
    {"syntax error", "Die Anweisung ist fehlerhaft (Syntaxfehler)."},
    {"incomplete input", "Die Anweisung ist unvollständig (Syntaxfehler)."},
    {"unrecognized token", "Die Anweisung enthält ein unbekanntes Zeichen (Syntaxfehler)."},
    {"values for", "Die Zahl der Werte passt nicht zu den Spalten der Anweisung."},
    {"values were supplied", "Die Zahl der Werte passt nicht zu den Spalten der Anweisung."},
    {"too many SQL variables", "Die Anweisung hat zu viele Platzhalter."},
    {"within a transaction", "Es läuft schon eine Transaktion."},
    {"no transaction is active", "Es läuft keine Transaktion."},
    {"no such savepoint", "Es läuft keine Transaktion."},
};

} // namespace

std::string beschreibeSqliteFehler(int rc, const std::string& text) {
    std::string deutsch = beschreibungZuCode(rc);
    for (const auto& f : kTextfehler) {
        if (!deutsch.empty()) break;
        if (text.find(f.muster) != std::string::npos) deutsch = f.deutsch;
    }
    if (deutsch.empty()) deutsch = "Die Datenbank konnte die Anweisung nicht ausführen.";
    return text.empty() ? deutsch : deutsch + " (" + text + ")";
}

std::string textLeereAnweisung() { return "Die Anweisung ist leer."; }

std::string textAnzahlWerte(int platzhalter, std::size_t werte) {
    return "Die Anweisung hat " + std::to_string(platzhalter) + " Platzhalter, übergeben wurden " +
           std::to_string(werte) + " Werte.";
}

std::string textVerbindungGeschlossen() {
    return "Der Vorgang ist nicht möglich, solange die Verbindung zur Datenbank geschlossen ist.";
}

} // namespace tembra::db
