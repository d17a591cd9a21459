/*
 * Deletes, renames and copies weather locations, keeping the row in wetterpunkte and the table of
 * the same name in step. fuehreAus is the way in: it counts the customers of the location, checks
 * the stored name and the new one, and then calls the function for the action. Each of these works
 * inside its own transaction and commits as its last step. Their errors come back to fuehreAus,
 * which shows them and returns false.
 */
#include "weather/UmgebungsdatenOrte.h"

#include "customers/KopierenUndGruppen.h"
#include "data/Datenbankarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/LangerVorgang.h"

namespace tembra::Umgebungsdaten {

namespace {

using Datenbankarbeit::kTextOrtsNameVorhanden;
using Datenbankarbeit::kTextOrtsNameZeichen;

// Closes the progress window of a copy on every way out.
struct FortschrittSchliessen {
    bool offen = false;
    ~FortschrittSchliessen() {
        if (offen) ui::dialoge().entladeFortschritt();
    }
};

// The new name from the input box, blanks replaced by "_"; "" when the user
// gave none.
std::string frageNeuenNamen(const std::string& alterName) {
    std::string name = ui::eingabe("Neuer Name für " + alterName + "?", "Neuen Ortsnamen eingeben...");
    if (name.empty()) return name;
    // Done before the name is checked, so the check and the statements see the name as it will be
    // stored: "Bad Ort" becomes "Bad_Ort".
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

// The help context is a base plus the engine's code. It tells an existing table and an invalid
// statement apart, which share one error number; these two get a text about the name, other errors
// show number and source.
void zeigeFehler(const Fehler& f) {
    const long kontext = db::hilfeKontext(f);
    if (f.nummer() == db::kFehlerImBefehl && kontext == db::kHilfeKontextBasis + db::kEngineTabelleExistiert)
        ui::meldung(kTextOrtsNameVorhanden);
    else if (f.nummer() == db::kFehlerImBefehl && kontext == db::kHilfeKontextBasis + db::kEngineUngueltigerBefehl)
        ui::meldung(kTextOrtsNameZeichen);
    else
        ui::meldung("Laufzeitfehler: " + std::to_string(f.nummer()) + " ausgelöst durch: " + f.quelle() +
                    "\r\n\r\n" + f.beschreibung());
}

void loesche(int32_t oid, const std::string& tabelle) {
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.execute("delete from wetterpunkte where oid=?", {db::Wert(oid)});
    // A row whose table went missing can still be removed.
    if (gDBVerbindung.hatTabelle(tabelle)) gDBVerbindung.execute("drop table " + tabelle);
    t.commit();
}

// The old table is dropped last, when its copy and the changed row already stand. The row is
// updated, not replaced, and so keeps its oid.
void benenneUm(const std::string& alt, const std::string& neu) {
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.kopiereTabelle(alt, neu);
    gDBVerbindung.execute("update wetterpunkte set OrtsName=? where OrtsName=?", {db::Wert(neu), db::Wert(alt)});
    gDBVerbindung.execute("drop table " + alt);
    t.commit();
}

void kopiere(int32_t oid, const std::string& alt, const std::string& neu, long n) {
    const ui::LangerVorgang vorgang("das Kopieren eines Wetter-Bezugsorts", "es");
    if (!vorgang.haelt()) return;
    // Destruction runs in reverse order: the progress window goes first, then the transaction, and
    // vorgang is held until both are done.
    db::Transaktion t(gDBVerbindung);
    FortschrittSchliessen schliessen;
    gDBVerbindung.kopiereTabelle(alt, neu);
    gDBVerbindung.execute("insert into wetterpunkte (OrtsName) values (?)", {db::Wert(neu)});
    if (n > 0) {
        ui::Fortschritt& fs = ui::frmFortschritt();
        schliessen.offen = true;
        fs.setzeText("Kopie wird angelegt...");
        fs.initialize(static_cast<int32_t>(n));
        fs.zeige();
        // The insert assigns the oid, so it is read back here; the customer copies are made with
        // it.
        const db::Wert neueOid = gDBVerbindung.skalar("select oid from wetterpunkte where OrtsName=?", {db::Wert(neu)});
        if (neueOid.istNull())
            throw db::DbFehler(db::kFehlerImBefehl, db::kEngineAllgemein, "Der neue Ort wurde nicht gefunden.");
        db::Recordset kunden(gDBVerbindung, "select * from kunden where wetterbezug=? order by kid", {db::Wert(oid)});
        for (; !kunden.eof(); kunden.moveNext()) {
            fs.MakeAStep();
            ui::dialoge().ereignisseVerarbeiten();
            kopiereKunde(kunden.field("KID").alsLong(), &kunden, neueOid.alsLong());
        }
    }
    t.commit();
}

} // namespace

// Location and table share one name, so a usable name comes back unchanged. A table name cannot be
// bound as a parameter, which is why it is checked before it becomes statement text.
std::string ortsTabelle(const std::string& ortsName) {
    if (!Datenbankarbeit::istNutzbarerOrtsTabellenName(ortsName))
        throw db::DbFehler(db::kTabelleFehlt, db::kEngineObjektFehlt,
                           "Die Tabelle des Wetter-Bezugsorts \"" + ortsName + "\" wurde nicht gefunden.");
    return ortsName;
}

// A caption changed in the window has to be changed here too, since an unmatched one falls through
// to Loeschen.
OrtAktion aktionZurBeschriftung(const std::string& beschriftung) {
    if (beschriftung == "Wetter-Bezug umbennen") return OrtAktion::Umbenennen;
    if (beschriftung == "Wetter-Bezug mit Kunden Kopieren") return OrtAktion::Kopieren;
    return OrtAktion::Loeschen;
}

std::string ablehnungsText(long n) {
    return "Das geht leider nicht! \r\n" + std::to_string(n) + " Kunden verwenden noch diesen Wetter-Bezugsort.";
}

bool fuehreAus(OrtAktion aktion, int32_t oid, const std::string& ortsName) {
    // A location's table is not changed under an import or a forecast that uses it.
    if (ui::weistZweitenVorgangAb()) return false;
    try {
        const long n =
            gDBVerbindung.skalar("select count(*) from kunden where wetterbezug=?", {db::Wert(oid)}).alsLong();
        // Copying goes on with customers present, because they are copied along; n then sets the
        // number of progress steps.
        if (aktion != OrtAktion::Kopieren && n > 0) {
            ui::meldung(ablehnungsText(n));
            return true;
        }
        // A stored name that may not name a table never reaches a statement.
        if (!Datenbankarbeit::istNutzbarerOrtsTabellenName(ortsName)) {
            ui::meldung(kTextOrtsNameZeichen);
            return false;
        }
        if (aktion == OrtAktion::Loeschen) {
            loesche(oid, ortsName);
            return true;
        }
        const std::string neu = frageNeuenNamen(ortsName);
        if (neu.empty()) return false;
        // An empty reason means that the name can be used; otherwise it is the text to show.
        const std::string grund = Datenbankarbeit::pruefeNeuenOrtsNamen(neu);
        if (!grund.empty()) {
            ui::meldung(grund);
            return false;
        }
        if (aktion == OrtAktion::Umbenennen) benenneUm(ortsName, neu);
        else kopiere(oid, ortsName, neu, n);
        return true;
    } catch (const Fehler& f) {
        zeigeFehler(f);
    } catch (const std::exception& e) {
        ui::meldung(std::string("Laufzeitfehler: 0 ausgelöst durch: Tembra\r\n\r\n") + e.what());
    }
    // Reached only after one of the handlers has shown its message.
    return false;
}

} // namespace tembra::Umgebungsdaten
