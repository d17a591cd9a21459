/*
 * Copies customers and customer groups, creates a group from a list of ids and writes one column
 * for every member of a group. The public routines settle refusals and questions first, then open
 * a transaction on gDBVerbindung and commit as their last database step, so an exception on the
 * way skips the commit. Inside it the local helpers insert a row and read its new key back, and
 * that key links the members to their group. The column table below drives the customer copy: it
 * fixes the columns written and how each value is carried over.
 */
#include "customers/KopierenUndGruppen.h"

#include "data/Datenbankarbeit.h"
#include "data/Kundensatz.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"

#include <algorithm>

namespace tembra {

namespace {

// How a source value reaches the copy. Text and Vorname turn a missing value into a text, Zahl
// refuses null and text values, Wetter prefers the caller's value and otherwise follows Zahl.
enum class Schreibart { Text, Zahl, Vorname, Flag, Wetter, Notiz };

struct KopieSpalte {
    // Used twice: to look the field up in the source row and, pasted into the SQL text, as the
    // column to write.
    const char* name;
    Schreibart art;
};

// The columns of a customer copy, in the order of the insert statement.
const KopieSpalte kKopieSpalten[] = {
    {"Kundennummer", Schreibart::Text},      {"Zählpunktbezeichnung", Schreibart::Text},
    {"Vorname", Schreibart::Vorname},        {"Nachname", Schreibart::Text},
    {"Strasse", Schreibart::Text},           {"PLZ", Schreibart::Text},
    {"Ort", Schreibart::Text},               {"AnlagenTyp", Schreibart::Zahl},
    {"AnlagenBauJahr", Schreibart::Zahl},    {"AnlagenLeistung", Schreibart::Zahl},
    {"AnlagenSteuerung", Schreibart::Zahl},  {"Lademodell", Schreibart::Zahl},
    {"Wetterbezug", Schreibart::Wetter},     {"JahresHeizEBedarf", Schreibart::Zahl},
    {"JVBWert", Schreibart::Zahl},           {"VertragsPartner", Schreibart::Zahl},
    {"Abrechnungsmonat", Schreibart::Zahl},  {"Überarbeiten", Schreibart::Flag},
    {"ÜberarbeitenInfo", Schreibart::Notiz}, {"StdPrognoseArt", Schreibart::Zahl},
    {"ViertelStundenAbweichung", Schreibart::Zahl},
};

// The key of the row the last insert on the connection added to `tabelle`.
int32_t schluesselDerLetztenZeile(const char* tabelle, const char* schluessel) {
    // Has to follow the insert directly, because a further insert on the connection would replace
    // the id.
    const int64_t rowid = gDBVerbindung.letzteId();
    db::Recordset rs(gDBVerbindung,
                     std::string("select ") + schluessel + " from " + tabelle + " where rowid=?",
                     {db::Wert(static_cast<double>(rowid))});
    if (rs.eof()) throw db::DbFehler(db::kFehlerImBefehl, db::kEngineAllgemein,
                                     std::string("Der neue Datensatz in ") + tabelle + " wurde nicht gefunden.");
    return rs.field(0).alsLong();
}

// Inserts the copy of the current row of `quelle`; returns the new KID.
int32_t fuegeKopieEin(const db::Recordset& quelle, int32_t kid, std::optional<int32_t> wetterbezug) {
    std::string spalten, platzhalter;
    std::vector<db::Wert> werte;
    // Column names, placeholders and values grow in step; a column left out must be missing from
    // all three.
    for (const KopieSpalte& s : kKopieSpalten) {
        const db::Wert& w = quelle.field(s.name);
        db::Wert wert;
        switch (s.art) {
        case Schreibart::Text: wert = db::Wert(w.alsTextOderLeer()); break;
        case Schreibart::Vorname: wert = db::Wert("ZZ" + w.alsTextOderLeer()); break;
        case Schreibart::Notiz:
            // This continues the column loop, not the switch, so the column is not named in the
            // insert at all.
            if (w.istNull()) continue; // the copy's note stays empty (null)
            wert = db::Wert(w.alsTextOderLeer());
            break;
        // Null gives True, True gives True, False gives False.
        case Schreibart::Flag:
            // Only a flag that is False stays False.
            wert = db::Wert(!(!w.istNull() && !w.alsBool()));
            break;
        case Schreibart::Wetter:
            // With a value from the caller, the source's own Wetterbezug is not looked at and may
            // even be null.
            if (wetterbezug) {
                wert = db::Wert(*wetterbezug);
                break;
            }
            [[fallthrough]];
        case Schreibart::Zahl:
            // One such field in one member ends the copy of a whole group, since the exception
            // also passes over the commit in kopiereKundengruppe.
            if (w.istNull() || w.istText())
                throw db::DbFehler(db::kFehlerImBefehl, db::kEngineNullNichtErlaubt,
                                   "Der Kunde mit KID=" + std::to_string(kid) + " hat kein gültiges Feld " + s.name +
                                       " und kann nicht kopiert werden.");
            wert = w;
            break;
        }
        if (!spalten.empty()) {
            spalten += ",";
            platzhalter += ",";
        }
        spalten += s.name;
        platzhalter += "?";
        werte.push_back(std::move(wert));
    }
    gDBVerbindung.execute("insert into Kunden (" + spalten + ") values (" + platzhalter + ")", werte);
    return schluesselDerLetztenZeile("Kunden", "KID");
}

// An unknown id and a group without a name both give empty text.
std::string gruppenName(int32_t gruppenID) {
    db::Recordset rs(gDBVerbindung, "select GruppenName from KGruppen where GruppenID=?", {db::Wert(gruppenID)});
    if (rs.eof()) return {};
    return rs.field(0).alsTextOderLeer();
}

// Does not test the name; both callers do so beforehand. Only GruppenName is written, so the other
// columns of the new group start with their database defaults.
int32_t legeGruppeAn(const std::string& name) {
    gDBVerbindung.execute("insert into KGruppen (GruppenName) values (?)", {db::Wert(name)});
    return schluesselDerLetztenZeile("KGruppen", "GruppenID");
}

} // namespace

// Compares in C++ instead of in the query, so the letter-case rule is the one of konv and not the
// database's.
bool gruppenNameVergeben(const std::string& name) {
    db::Recordset rs(gDBVerbindung, "select GruppenName from KGruppen", db::Sperre::NurLesen);
    for (long i = 0; i < rs.recordCount(); ++i)
        if (konv::gleichOhneFall(rs.wert(i, 0).alsTextOderLeer(), name)) return true;
    return false;
}

// The first try carries no number, hence the start at 2. With "Kopie von Nord" and "kopie(2) von
// nord" taken, the result is "Kopie(3) von Nord".
std::string naechsterKopieName(const std::string& N) {
    std::string name = "Kopie von " + N;
    for (int k = 2; gruppenNameVergeben(name); ++k) name = "Kopie(" + std::to_string(k) + ") von " + N;
    return name;
}

int32_t kopiereKunde(int32_t KID, const db::Recordset* quelle, std::optional<int32_t> wetterbezug) {
    if (KID <= 0) {
        ui::meldung("Eine Kunde mit KID <= 0 kann nicht kopiert werden!");
        return 0;
    }
    // Declared outside the branch because `quelle` may point to it until the insert is done.
    db::Recordset eigene;
    if (!quelle) {
        eigene.open(gDBVerbindung, "select * from kunden where kid=?", {db::Wert(KID)}, db::Sperre::NurLesen);
        if (eigene.eof()) {
            ui::meldung("Der Kunde mit KID=" + std::to_string(KID) + " existiert nicht, Kopieren abbgebrochen!");
            return 0;
        }
        quelle = &eigene;
    }
    db::Transaktion t(gDBVerbindung);
    const int32_t neu = fuegeKopieEin(*quelle, KID, wetterbezug);
    t.commit();
    return neu;
}

int32_t kopiereKundengruppe(int32_t GruppenID) {
    if (GruppenID == 0) {
        ui::meldung("Eine Gruppe ohne GID kann nicht kopiert werden.");
        return 0;
    }
    // The cut applies before the prefix: 30 characters become 40 with "Kopie von " and 43 with
    // "Kopie(2) von ".
    const std::string N = konv::ersteZeichen(gruppenName(GruppenID), 30);
    const std::string C = naechsterKopieName(N);
    // Asked before the transaction starts, so none stays open while the dialog waits. An answer
    // other than Ja still copies the group, with the same members.
    const bool mitKunden = ui::meldung("Auch die Kunden kopieren?", ui::Knoepfe::JaNein, ui::Symbol::Keins,
                                       "Dublizieren") == ui::Antwort::Ja;

    db::Transaktion t(gDBVerbindung);
    const int32_t G = legeGruppeAn(C);
    if (mitKunden) {
        // The copies made in the loop are linked to G, so this filter on the source group does not
        // match them.
        db::Recordset mitglieder(gDBVerbindung,
                                 "select Kunden.* from Kunden inner join KGruppenLs on Kunden.KID=KGruppenLs.Kunde "
                                 "where KGruppenLs.Gruppe=? order by Kunden.KID",
                                 {db::Wert(GruppenID)}, db::Sperre::NurLesen);
        db::Anweisung verknuepfe = gDBVerbindung.prepare("insert into KGruppenLs (Gruppe,Kunde) values (?,?)");
        for (; !mitglieder.eof(); mitglieder.moveNext()) {
            const int32_t kid = mitglieder.field("KID").alsLong();
            const int32_t neu = fuegeKopieEin(mitglieder, kid, std::nullopt);
            verknuepfe.execute({db::Wert(G), db::Wert(neu)});
        }
    } else {
        gDBVerbindung.execute("insert into KGruppenLs (Gruppe,Kunde) select ?,Kunde from KGruppenLs where Gruppe=?",
                              {db::Wert(G), db::Wert(GruppenID)});
    }
    t.commit();
    return G;
}

int32_t legeKundengruppeAn(const std::string& GruppenName, const std::vector<int32_t>& KIDs) {
    if (gruppenNameVergeben(GruppenName)) {
        ui::meldung("Es gibt bereits eine Kundengruppe namens " + GruppenName);
        return 0;
    }
    db::Transaktion t(gDBVerbindung);
    const int32_t G = legeGruppeAn(GruppenName);
    // The count in element 0 is held between 0 and the number of ids present: {5, 11, 12} gives
    // min(5, 2) = 2 and links 11 and 12, {-1, 11} gives 0 and an empty group.
    const size_t n = KIDs.empty() ? 0 : std::min<size_t>(static_cast<size_t>(std::max(KIDs[0], 0)), KIDs.size() - 1);
    db::Anweisung verknuepfe = gDBVerbindung.prepare("insert into KGruppenLs (gruppe,Kunde) values (?,?)");
    for (size_t i = 1; i <= n; ++i) verknuepfe.execute({db::Wert(G), db::Wert(KIDs[i])});
    t.commit();
    return G;
}

void setzeSpalteFuerGruppe(int32_t GruppenID, const std::string& spalte, const db::Wert& wert) {
    const db::Wert w = Kundensatz::spaltenWert(spalte, wert);
    // Only these two columns decide which weather table a customer uses and which columns it
    // needs.
    const bool schema = konv::gleichOhneFall(spalte, "Lademodell") || konv::gleichOhneFall(spalte, "Wetterbezug");
    db::Transaktion t(gDBVerbindung);
    IDListe kids;
    Datenbankarbeit::leseGruppenMitglieder(GruppenID, kids);
    // Element 0 is the count, so the ids start at 1. The column is written before the weather
    // table is extended, because that step receives only the KID and not the new value.
    for (size_t i = 1; i < kids.size(); ++i) {
        Kundensatz::aendereKunde(kids[i], {{spalte, w}});
        if (schema) Kundensatz::erweitereWetterTabelleFuerKunde(kids[i]);
    }
    t.commit();
}

} // namespace tembra
