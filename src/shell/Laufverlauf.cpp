#include "shell/Laufverlauf.h"

#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "engine/PrognoseMachen.h"
#include "engine/Prognosen.h"
#include "engine/Lauf.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/Fortschritt.h"
#include "shell/Optionen.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tembra::shell {

using db::Recordset;

namespace {

std::string schluesselSql(double schluessel) { return Datenbankarbeit::laufSchluesselText(schluessel); }

// "dd.mm.yyyy hh:mm:ss", also at midnight (the key of an entry is always 19 characters).
std::string zeitstempel(double t) { return konv::datumText(t) + " " + konv::zeitText(t); }

// "dd.mm.yy".
std::string kurzesDatum(double t) {
    const konv::Datum d = konv::zerlege(t);
    char b[16];
    std::snprintf(b, sizeof b, "%02d.%02d.%02d", d.tag % 100, d.monat % 100, d.jahr % 100);
    return b;
}

int32_t ganzzahl(const Recordset& r, const char* spalte) {
    const db::Wert& w = r.field(spalte);
    return w.istNull() ? 0 : w.alsLong();
}
double zahl(const Recordset& r, const char* spalte) {
    const db::Wert& w = r.field(spalte);
    return w.istNull() ? 0 : w.alsDouble();
}

Laufzeile zeileVon(const Recordset& r) {
    Laufzeile z;
    z.datum = zahl(r, "Datum");
    z.kGrId = ganzzahl(r, "KGrId");
    z.kCount = ganzzahl(r, "KCount");
    z.pBegin = zahl(r, "PBegin");
    z.pEnd = zahl(r, "PEnd");
    z.quitCode = static_cast<int16_t>(ganzzahl(r, "QuitCode"));
    z.generator = static_cast<int16_t>(ganzzahl(r, "Generator"));
    z.heBedarf = static_cast<int16_t>(ganzzahl(r, "HEBedarf"));
    return z;
}

// What a repeat changes, as it was before; put back on every way out.
class Wiederherstellung {
public:
    Wiederherstellung() {
        const auto& o = gOptionen;
        ergZeil_ = o.mnuOptErgZeil.Checked;
        lpg_ = o.mnuOptLPG.Checked;
        tm_ = o.mnuOptTM.Checked;
        tmAe_ = o.mnuOptTMAe.Checked;
        heb_ = 3;
        for (int16_t i = 0; i < 3; ++i)
            if (o.mnuOptHEBAlg[static_cast<std::size_t>(i)].Checked) {
                heb_ = i;
                break;
            }
    }
    Wiederherstellung(const Wiederherstellung&) = delete;
    Wiederherstellung& operator=(const Wiederherstellung&) = delete;
    ~Wiederherstellung() {
        if (!erledigt_) {
            try {
                stelleHer();
            } catch (...) {
                // The run's own error is the one reported.
            }
        }
    }
    // The current settings and the saved options; an unreadable row 1 is reported by throwing.
    void stelleHer() {
        erledigt_ = true;
        gWiederholung = false;
        gWiederholungsDatum = 0;
        setzeErgebnisseZeilenweise(ergZeil_);
        gOptionen.mnuOptLPG.Checked = lpg_;
        gOptionen.mnuOptTM.Checked = tm_;
        gOptionen.mnuOptTMAe.Checked = tmAe_;
        mnuOptHEBAlg_Click(heb_);
        Datenbankarbeit::leseFormfaktoren(0);
    }

private:
    bool ergZeil_, lpg_, tm_, tmAe_;
    int16_t heb_;
    bool erledigt_ = false;
};

} // namespace

std::string laufEintrag(const Laufzeile& z, const std::string& gruppenName) {
    std::string s = zeitstempel(z.datum);
    s += " - " + std::to_string(z.kCount) + " Kunde";
    if (z.kCount > 1) s += "n";
    if (z.kGrId > 0) s += " aus " + gruppenName;
    s += " - ";
    if (z.generator == 1) s += " Lastprofil generiert";
    else s += " Prognose: " + kurzesDatum(z.pBegin) + "-" + kurzesDatum(z.pEnd);
    switch (z.heBedarf) {
    case 1: s += "~Energiebedarf manuell~"; break;
    case 2: s += "~Energiebedarf 5171~"; break;
    case 3: s += "~Energiebedarf nach Ypr/Qal~"; break;
    default: break;
    }
    switch (z.quitCode) {
    case 0: s += " (unvollendet, Absturz?)"; break;
    case 1: s += " (vom Nutzer abgebrochen)"; break;
    default: break;
    }
    return s;
}

std::vector<std::string> laufEintraege(Recordset& laeufe) {
    laeufe.requery();
    std::vector<std::string> eintraege;
    for (laeufe.moveFirst(); !laeufe.eof(); laeufe.moveNext()) {
        const Laufzeile z = zeileVon(laeufe);
        eintraege.push_back(
            laufEintrag(z, z.kGrId > 0 ? Datenbankarbeit::gibGruppenFeld("GruppenName", z.kGrId) : std::string()));
    }
    return eintraege;
}

std::optional<double> laufSchluesselVonEintrag(const std::string& eintrag) {
    if (eintrag.size() < 19) return std::nullopt;
    const auto t = konv::leseDatum(std::string_view(eintrag).substr(0, 19));
    if (!t) return std::nullopt;
    // The key as the recorder keeps it: the value of its SQL text.
    return konv::lesePunktZahl(schluesselSql(*t));
}

std::vector<Laufkunde> laufKunden(double schluessel) {
    // kunden.kid tells a missing customer from one without a last name.
    Recordset r(gDBVerbindung, std::string("select verlaufdetail.kid,kunden.vorname,kunden.nachname,kunden.kid from ") +
                                   "VerlaufDetail left outer join kunden on verlaufdetail.kid=kunden.kid " +
                                   "where verlaufdetail.Datum=" + schluesselSql(schluessel));
    std::vector<Laufkunde> kunden;
    for (; !r.eof(); r.moveNext()) {
        Laufkunde k;
        k.kid = r.isNull(0) ? 0 : r.field(0).alsLong();
        k.fehlt = r.isNull(3);
        const std::string kid = r.field(0).alsTextOderLeer();
        if (k.fehlt) k.text = "fehlt: " + kid;
        else k.text = kid + " - " + r.field(2).alsTextOderLeer() + ", " + r.field(1).alsTextOderLeer();
        kunden.push_back(std::move(k));
    }
    return kunden;
}

void loescheLauf(double schluessel) {
    const std::string s = schluesselSql(schluessel);
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.execute("delete from verlauf where datum=" + s);
    gDBVerbindung.execute("delete from verlaufdetail where datum=" + s);
    gDBVerbindung.execute("delete from formfaktoren where FFIdx=" + s);
    t.commit();
}

void loescheAlleLaeufe() {
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.execute("delete from verlauf");
    gDBVerbindung.execute("delete from Verlaufdetail");
    gDBVerbindung.execute("delete from Formfaktoren where FFIdx>1");
    t.commit();
}

Wiederholungslaeufe& wiederholungslaeufe() {
    static Wiederholungslaeufe l{Prognosen::starteKundenPrognose, PrognoseMachen::starteGruppenPrognose};
    return l;
}

bool wiederholeLauf(double schluessel) {
    if (lauf::weistZweitenLaufAb()) return false;
    const std::string s = schluesselSql(schluessel);

    // Everything that could stop the repeat is looked at before anything changes.
    Recordset verlauf(gDBVerbindung, "select * from Verlauf where Datum=" + s);
    if (verlauf.eof()) {
        ui::meldung("Dieser Lauf ist nicht mehr gespeichert.", ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
        return false;
    }
    const Laufzeile lauf = zeileVon(verlauf);
    verlauf.close();
    {
        Recordset satz(gDBVerbindung, "select count(*) from Formfaktoren where FFIdx=" + s);
        if (satz.field(0).alsLong() == 0) {
            ui::meldung("Die Formfaktoren dieses Laufs fehlen in der Datenbank.\r\n"
                        "Der Lauf kann nicht wiederholt werden.",
                        ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
            return false;
        }
    }
    IDListe kunden{0};
    {
        Recordset detail(gDBVerbindung, "Select * from VerlaufDetail where Datum=" + s);
        for (; !detail.eof(); detail.moveNext()) kunden.push_back(detail.field("KID").alsLong());
        kunden[0] = static_cast<int32_t>(kunden.size() - 1);
    }
    if (lauf.kGrId >= 1) {
        // Members who joined after the run have no recorded values to repeat it with.
        const std::set<int32_t> erfasst(kunden.begin() + 1, kunden.end());
        IDListe mitglieder;
        Datenbankarbeit::leseGruppenMitglieder(lauf.kGrId, mitglieder);
        std::string neue;
        for (std::size_t i = 1; i < mitglieder.size(); ++i)
            if (!erfasst.count(mitglieder[i])) neue += (neue.empty() ? "" : ", ") + std::to_string(mitglieder[i]);
        if (!neue.empty()) {
            ui::meldung("Zur Gruppe sind nach diesem Lauf Kunden hinzugekommen (" + neue + ").\r\n" +
                            "Für sie sind keine Werte des Laufs gespeichert; der Lauf kann nicht wiederholt werden.",
                        ui::Knoepfe::OK, ui::Symbol::Ausrufezeichen);
            return false;
        }
    }

    Wiederherstellung zurueck;
    mnuOptHEBAlg_Click(lauf.heBedarf);
    if (lauf.pEnd - lauf.pBegin > 254) setzeErgebnisseZeilenweise(true);
    const bool generator = lauf.generator == 1, tm = lauf.generator == 2;
    gOptionen.mnuOptLPG.Checked = generator;
    gOptionen.mnuOptTM.Checked = tm;
    gOptionen.mnuOptTMAe.Checked = !tm;
    Datenbankarbeit::leseFormfaktoren(lauf.datum);
    gWiederholung = true;
    gWiederholungsDatum = lauf.datum;

    auto& laeufe = wiederholungslaeufe();
    if (lauf.kGrId < 1) {
        if (laeufe.kunden) laeufe.kunden(kunden, lauf.pBegin, lauf.pEnd, "");
    } else {
        const IDListe gruppe{1, lauf.kGrId};
        double first = lauf.pBegin, last = lauf.pEnd;
        struct Entlade {
            ~Entlade() { ui::dialoge().entladePrognoseFortschritt(); }
        } entlade;
        if (generator) {
            ui::frmPrognoseFortschritt(); // loaded; the generator run sizes and shows it itself
        } else {
            const double anzahl = PrognoseMachen::zaehleGruppenKunden(gruppe);
            auto& fortschritt = ui::frmPrognoseFortschritt();
            fortschritt.initiereBalken(konv::zuInt32((last - first + 2) * (1 + anzahl)), 1);
            fortschritt.show_withCancelButton();
        }
        if (laeufe.gruppen) laeufe.gruppen(gruppe, first, last);
    }
    zurueck.stelleHer();
    return true;
}

} // namespace tembra::shell
