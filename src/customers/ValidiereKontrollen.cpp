/*
 * Checks one input field of a customer window, chosen by its index, and reports a bad entry
 * through a message box and the Cancel flag. pruefeKundenFeld finds the window, reads the text and
 * applies the rule for that field; numeric fields are also converted on trial to the type of their
 * column. The weather reference is the exception, as its check rewrites the field while testing
 * it. The fallback window is a shared pointer that setzeStandardfenster must set beforehand.
 */
#include "customers/ValidiereKontrollen.h"

#include "data/Kundenfelder.h"
#include "data/Kundensatz.h"
#include "data/TextKontrollieren.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"

namespace tembra::ValidiereKontrollen {

namespace {

// Returns a reference to the pointer itself, so the setter can assign through it. The window is
// not owned here: whoever registered it must set nullptr before it is destroyed.
Kundenfeldfenster*& standardfenster() {
    static Kundenfeldfenster* f = nullptr;
    return f;
}

constexpr const char* kPflicht = "Eine Eingabe ist zwingend erforderlich.";

// Cancel is only ever raised, never cleared, so one flag can be passed through several checks and
// keeps an earlier failure.
void scheitere(bool& Cancel, const char* text, ui::Symbol symbol = ui::Symbol::Keins) {
    ui::meldung(text, ui::Knoepfe::OK, symbol);
    Cancel = true;
}

// Whether the text converts to the value its column stores.
bool passtInSpalte(int index, const std::string& text) {
    try {
        // The converted value is dropped; only whether the conversion throws matters. Exceptions
        // other than Fehler pass on to the caller.
        Kundensatz::spaltenWert(kundenfeld(index).spalte, db::Wert(text));
        return true;
    } catch (const Fehler&) {
        return false;
    }
}

void pruefeWetterbezug(bool& Cancel, Kundenfeldfenster& f) {
    std::string text = f.feldText(Feld::Wetterbezug);
    text.erase(0, text.find_first_not_of(' ')); // all of it when there are only blanks
    f.setzeFeldText(Feld::Wetterbezug, text);
    if (text.empty()) return scheitere(Cancel, kPflicht);
    // Only leading blanks were removed, so a trailing one turns into an underscore too: "  Bad Ort
    // " becomes "Bad_Ort_". The field keeps this text even if the check below fails.
    for (char& c : text)
        if (c == ' ') c = '_';
    f.setzeFeldText(Feld::Wetterbezug, text);
    if (!TextKontrollieren::istGueltigerBezeichner(text)) {
        ui::meldung(std::string("Der Wetterbezugsort muß mit einem Buchstaben beginnen und Umlautfrei sein!") + "\r\n" +
                        "Und darf nur aus Buchstaben, Ziffern und Tiefstrichen bestehen.",
                    ui::Knoepfe::OK, ui::Symbol::Information);
        Cancel = true;
        return;
    }
    // Runs only after the identifier check has passed, and takes off a single sign, not a run of
    // them.
    if (text.back() == '+' || text.back() == '-') {
        text.pop_back();
        f.setzeFeldText(Feld::Wetterbezug, text);
    }
}

} // namespace

void setzeStandardfenster(Kundenfeldfenster* fenster) { standardfenster() = fenster; }

void pruefeKundenFeld(int16_t index, bool& Cancel, Kundenfeldfenster* fenster) {
    if (index < 0 || index > 16) return;
    if (!fenster) fenster = standardfenster();
    // Without any window nothing is checked and Cancel keeps its value.
    if (!fenster) return;
    Kundenfeldfenster& f = *fenster;
    using TextKontrollieren::enthaeltNichtZiffern;
    // pruefeWetterbezug reads and rewrites this field itself, so its text is not fetched here.
    const std::string text = index == Feld::Wetterbezug ? std::string() : f.feldText(index);
    switch (index) {
    case Feld::Kundennummer:
    case Feld::Zaehlpunktbezeichnung:
    case Feld::Vorname:
    case Feld::Nachname:
    case Feld::Strasse:
    case Feld::Ort:
    case Feld::VertragsPartner:
    case Feld::AnlagenTyp:
    case Feld::AnlagenSteuerung:
        if (text.empty()) scheitere(Cancel, kPflicht);
        break;
    case Feld::PLZ:
        // Length is tested before content: "123" gets the five-digit message, "12a45" the
        // digits-only one.
        if (konv::zeichenZahl(text) != 5) scheitere(Cancel, "Bitte geben Sie eine 5 Stellige Postleitzahl ein.");
        else if (enthaeltNichtZiffern(text)) scheitere(Cancel, "Postleitzahlen Bestehen nur as Ziffern!");
        break;
    case Feld::AnlagenLeistung:
        if (text.empty()) scheitere(Cancel, "Bitte geben Sie die Leistung ein.");
        else if (enthaeltNichtZiffern(text) || !passtInSpalte(index, text))
            scheitere(Cancel, "Hier sind nur Ziffern erlaubt.");
        else f.ermittelnVollaststunden();
        break;
    case Feld::AnlagenBauJahr:
        // 1900 itself is accepted and 1899 is not; there is no upper limit, so 2999 passes.
        if (konv::zeichenZahl(text) != 4) scheitere(Cancel, "Bitte geben Sie eine Jahreszahl ein!");
        else if (konv::fuehrendeZahl(text) < 1900) scheitere(Cancel, "Baujahr vor 1900? Unglaubwürdig!");
        else if (enthaeltNichtZiffern(text)) scheitere(Cancel, "Bitte geben Sie eine Jahreszahl ein!");
        break;
    case Feld::Lademodell:
        if (text.empty()) scheitere(Cancel, "Ein Lademodell wird dringend benötigt!");
        break;
    case Feld::JahresHeizEBedarf:
        if (text.empty()) scheitere(Cancel, "Sie müssen eine Zahl eingeben.");
        else if (TextKontrollieren::enthaeltNichtZiffernOderKomma(text) || !passtInSpalte(index, text))
            scheitere(Cancel, "Bitte, nur Ziffern verwenden.");
        break;
    case Feld::JVBWert:
        if (text.empty()) scheitere(Cancel, "Bitte geben Sie eine Zahl ein.");
        else if (enthaeltNichtZiffern(text) || !passtInSpalte(index, text))
            scheitere(Cancel, "Der Jahres-Verbrauchs-Bezugs-Wert ist ein reiner Zahlenwert!");
        break;
    case Feld::Wetterbezug:
        pruefeWetterbezug(Cancel, f);
        break;
    case Feld::Abrechnungsmonat:
        if (text.empty()) scheitere(Cancel, "Jeder bekommt irgendwann eine Rechnung.");
        break;
    default:
        break;
    }
}

} // namespace tembra::ValidiereKontrollen
