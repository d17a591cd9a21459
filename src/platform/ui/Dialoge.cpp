#include "platform/ui/Dialoge.h"

#include "platform/core/Fehler.h"
#include "platform/ui/StapelDialoge.h"

namespace tembra::ui {

std::vector<Antwort> knoepfeVon(Knoepfe k) {
    switch (k) {
    case Knoepfe::OK: return {Antwort::OK};
    case Knoepfe::OKAbbrechen: return {Antwort::OK, Antwort::Abbrechen};
    case Knoepfe::JaNein: return {Antwort::Ja, Antwort::Nein};
    case Knoepfe::JaNeinAbbrechen: return {Antwort::Ja, Antwort::Nein, Antwort::Abbrechen};
    case Knoepfe::WiederholenAbbrechen: return {Antwort::Wiederholen, Antwort::Abbrechen};
    case Knoepfe::AbbrechenWiederholenIgnorieren:
        return {Antwort::Abbruch, Antwort::Wiederholen, Antwort::Ignorieren};
    }
    return {Antwort::OK};
}

Antwort standardAntwort(Knoepfe k, int standardKnopf) {
    const auto knoepfe = knoepfeVon(k);
    if (standardKnopf >= 1 && static_cast<size_t>(standardKnopf) <= knoepfe.size())
        return knoepfe[static_cast<size_t>(standardKnopf - 1)];
    return knoepfe.front();
}

const char* name(Knoepfe k) {
    switch (k) {
    case Knoepfe::OK: return "OK";
    case Knoepfe::OKAbbrechen: return "OKAbbrechen";
    case Knoepfe::JaNein: return "JaNein";
    case Knoepfe::JaNeinAbbrechen: return "JaNeinAbbrechen";
    case Knoepfe::WiederholenAbbrechen: return "WiederholenAbbrechen";
    case Knoepfe::AbbrechenWiederholenIgnorieren: return "AbbrechenWiederholenIgnorieren";
    }
    return "?";
}

const char* name(Symbol s) {
    switch (s) {
    case Symbol::Keins: return "Keins";
    case Symbol::Information: return "Information";
    case Symbol::Frage: return "Frage";
    case Symbol::Ausrufezeichen: return "Ausrufezeichen";
    case Symbol::Kritisch: return "Kritisch";
    }
    return "?";
}

const char* name(Antwort a) {
    switch (a) {
    case Antwort::OK: return "OK";
    case Antwort::Abbrechen: return "Abbrechen";
    case Antwort::Abbruch: return "Abbruch";
    case Antwort::Wiederholen: return "Wiederholen";
    case Antwort::Ignorieren: return "Ignorieren";
    case Antwort::Ja: return "Ja";
    case Antwort::Nein: return "Nein";
    }
    return "?";
}

// ---- CommonDialog ----

namespace {
std::string::size_type letzterTrenner(const std::string& pfad) { return pfad.find_last_of("/\\"); }
} // namespace

bool CommonDialog::ShowOpen() { return zeige(false); }
bool CommonDialog::ShowSave() { return zeige(true); }

bool CommonDialog::Action(int aktion) {
    if (aktion == 1) return zeige(false);
    if (aktion == 2) return zeige(true);
    return false;
}

bool CommonDialog::zeige(bool speichern) {
    DateiAnfrage a;
    a.speichern = speichern;
    a.fileName = FileName;
    a.initDir = InitDir;
    a.filter = Filter;
    a.filterIndex = FilterIndex;
    a.defaultExt = DefaultExt;
    a.titel = DialogTitle;
    a.flags = Flags;
    dialoge().zaehleAnfrage();
    std::optional<std::string> gewaehlt = dialoge().waehleDatei(a);
    if (!gewaehlt || gewaehlt->empty()) {
        // Cancel: FileName and FileTitle keep what they held before.
        if (CancelError) throw Fehler(kDialogAbgebrochen, "Cancel was selected.", "CommonDialog");
        return false;
    }
    std::string pfad = *gewaehlt;
    const auto trenner = letzterTrenner(pfad);
    std::string titel = trenner == std::string::npos ? pfad : pfad.substr(trenner + 1);
    if (!DefaultExt.empty() && !titel.empty() && titel.find('.') == std::string::npos) {
        std::string ext = DefaultExt;
        if (ext.front() == '.') ext.erase(0, 1);
        pfad += "." + ext;
        titel += "." + ext;
    }
    FileName = pfad;
    FileTitle = titel;
    return true;
}

CommonDialog& commonDialog() {
    static CommonDialog dialog;
    return dialog;
}

// ---- Dialoge ----

namespace {
Dialoge*& aktuelle() {
    static Dialoge* d = nullptr;
    return d;
}
std::string mitTitel(const std::string& titel) { return titel.empty() ? std::string(kProgrammTitel) : titel; }
} // namespace

Dialoge::~Dialoge() {
    if (aktuelle() == this) aktuelle() = nullptr;
}

Antwort Dialoge::meldung(const std::string& text, Knoepfe knoepfe, Symbol symbol, const std::string& titel,
                         int standardKnopf) {
    Meldung m;
    m.text = text;
    m.titel = mitTitel(titel);
    m.knoepfe = knoepfe;
    m.symbol = symbol;
    m.standardKnopf = standardKnopf;
    zaehleAnfrage();
    return zeigeMeldung(m);
}

std::string Dialoge::eingabe(const std::string& prompt, const std::string& titel, const std::string& vorgabe) {
    Eingabe e;
    e.prompt = prompt;
    e.titel = mitTitel(titel);
    e.vorgabe = vorgabe;
    zaehleAnfrage();
    return zeigeEingabe(e);
}

Fortschritt& Dialoge::frmFortschritt() {
    if (!fortschritt_) fortschritt_ = neuerFortschritt();
    return *fortschritt_;
}

PrognoseFortschritt& Dialoge::frmPrognoseFortschritt() {
    if (!prognoseFortschritt_) prognoseFortschritt_ = neuerPrognoseFortschritt();
    return *prognoseFortschritt_;
}

Importstatus& Dialoge::frmImportstatus() {
    if (!importstatus_) importstatus_ = neuerImportstatus();
    return *importstatus_;
}

void Dialoge::entladeFortschritt() { fortschritt_.reset(); }
void Dialoge::entladePrognoseFortschritt() { prognoseFortschritt_.reset(); }
void Dialoge::entladeImportstatus() { importstatus_.reset(); }

Dialoge& dialoge() {
    if (Dialoge* d = aktuelle()) return *d;
    static StapelDialoge stapel;
    return stapel;
}

Dialoge* setzeDialoge(Dialoge* d) {
    Dialoge* vorher = aktuelle();
    aktuelle() = d;
    return vorher;
}

} // namespace tembra::ui
