/*
 * Answers dialog calls from a queue that the test fills beforehand. Each shown box is first
 * recorded in aufrufe_, then naechste hands out the front queue entry, and the answer is written
 * back into that record. The queue is strictly ordered across all three kinds, so answers must be
 * queued in the order the boxes appear. A script error goes into fehler_ before it is thrown, so
 * it stays visible even when the code under test catches the exception.
 */
#include "platform/ui/SkriptDialoge.h"

namespace tembra::ui {

const char* name(AufrufArt a) {
    switch (a) {
    case AufrufArt::Meldung: return "Meldung";
    case AufrufArt::Eingabe: return "Eingabe";
    case AufrufArt::Datei: return "Datei";
    }
    return "?";
}

SkriptDialoge::SkriptDialoge() = default;
// Unloading happens in this body because the members and overrides of this class are gone once the
// base destructor runs.
SkriptDialoge::~SkriptDialoge() {
    entladeFortschritt();
    entladePrognoseFortschritt();
    entladeImportstatus();
}

SkriptDialoge& SkriptDialoge::antworte(Antwort a) {
    warteschlange_.push_back({AufrufArt::Meldung, a, std::nullopt});
    return *this;
}
SkriptDialoge& SkriptDialoge::antworteEingabe(std::string text) {
    warteschlange_.push_back({AufrufArt::Eingabe, Antwort::OK, std::move(text)});
    return *this;
}
SkriptDialoge& SkriptDialoge::brecheEingabeAb() {
    // The missing text marks the Cancel: zeigeEingabe returns an empty string for it, while the
    // record keeps no text and so differs from OK with an empty text.
    warteschlange_.push_back({AufrufArt::Eingabe, Antwort::Abbrechen, std::nullopt});
    return *this;
}
SkriptDialoge& SkriptDialoge::antworteDatei(std::string pfad) {
    warteschlange_.push_back({AufrufArt::Datei, Antwort::OK, std::move(pfad)});
    return *this;
}
SkriptDialoge& SkriptDialoge::brecheDateiAb() {
    warteschlange_.push_back({AufrufArt::Datei, Antwort::Abbrechen, std::nullopt});
    return *this;
}

std::vector<Aufruf> SkriptDialoge::aufrufe(AufrufArt art) const {
    std::vector<Aufruf> r;
    for (const auto& a : aufrufe_)
        if (a.art == art) r.push_back(a);
    return r;
}

std::vector<std::string> SkriptDialoge::meldungsTexte() const {
    std::vector<std::string> r;
    for (const auto& a : aufrufe_)
        if (a.art == AufrufArt::Meldung) r.push_back(a.text);
    return r;
}

// The reference points into aufrufe_, so the next recorded call or leere() can invalidate it.
const Aufruf& SkriptDialoge::letzterAufruf() const {
    if (aufrufe_.empty()) throw SkriptFehler("SkriptDialoge: noch kein Aufruf aufgezeichnet");
    return aufrufe_.back();
}

// The loaded windows, the event hook and the rule for an empty queue stay as they were set.
void SkriptDialoge::leere() {
    warteschlange_.clear();
    aufrufe_.clear();
    fehler_.clear();
}

void SkriptDialoge::ereignisseVerarbeiten() {
    // What the hook does may let events through again: that runs no second hook.
    if (!beiEreignissen_ || inEreignissen_) return;
    inEreignissen_ = true;
    // The destructor resets the flag even when the hook throws, for example a SkriptFehler;
    // otherwise no later call would run the hook again.
    struct Zurueck {
        bool& b;
        ~Zurueck() { b = false; }
    } zurueck{inEreignissen_};
    beiEreignissen_();
}

void SkriptDialoge::setzeFensterGeladen(const std::string& name, bool geladen) {
    if (geladen)
        geladen_.insert(name);
    else
        geladen_.erase(name);
}

bool SkriptDialoge::istFensterGeladen(const std::string& name) const { return geladen_.count(name) > 0; }

std::optional<SkriptDialoge::Geplant> SkriptDialoge::naechste(AufrufArt art, const std::string& beschreibung) {
    if (warteschlange_.empty()) {
        if (leer_ == BeiLeererWarteschlange::Standardantwort) return std::nullopt;
        std::string f = std::string("SkriptDialoge: keine Antwort in der Warteschlange für ") + name(art) + " \"" +
                        beschreibung + "\"";
        fehler_.push_back(f);
        throw SkriptFehler(f);
    }
    // Copied, because pop_front destroys the element. An entry of the wrong kind is not removed:
    // with Eingabe queued, a Meldung call throws, and a following Eingabe call still gets its
    // answer.
    Geplant g = warteschlange_.front();
    if (g.art != art) {
        std::string f = std::string("SkriptDialoge: ") + name(art) + " \"" + beschreibung +
                        "\" kam, die Warteschlange erwartet " + name(g.art);
        fehler_.push_back(f);
        throw SkriptFehler(f);
    }
    warteschlange_.pop_front();
    return g;
}

Antwort SkriptDialoge::zeigeMeldung(const Meldung& m) {
    Aufruf a;
    a.art = AufrufArt::Meldung;
    a.text = m.text;
    a.titel = m.titel;
    a.knoepfe = m.knoepfe;
    a.symbol = m.symbol;
    a.standardKnopf = m.standardKnopf;
    // Recorded before the answer is looked up, so a call that ends in a script error is still
    // listed, with its answer left at the initial OK.
    aufrufe_.push_back(a);
    auto g = naechste(AufrufArt::Meldung, m.text);
    Aufruf& eintrag = aufrufe_.back();
    if (!g) {
        eintrag.antwort = standardAntwort(m.knoepfe, m.standardKnopf);
        eintrag.ausVorgabe = true;
        return eintrag.antwort;
    }
    // A queued button the box does not offer is an error too. Its entry has already left the queue
    // here, unlike one of the wrong kind.
    const auto moeglich = knoepfeVon(m.knoepfe);
    bool passt = false;
    for (auto k : moeglich) passt = passt || k == g->antwort;
    if (!passt) {
        std::string f = std::string("SkriptDialoge: Antwort ") + name(g->antwort) + " passt nicht zu den Knöpfen " +
                        name(m.knoepfe) + " der Meldung \"" + m.text + "\"";
        fehler_.push_back(f);
        throw SkriptFehler(f);
    }
    eintrag.antwort = g->antwort;
    return g->antwort;
}

std::string SkriptDialoge::zeigeEingabe(const Eingabe& e) {
    Aufruf a;
    a.art = AufrufArt::Eingabe;
    a.text = e.prompt;
    a.titel = e.titel;
    a.vorgabe = e.vorgabe;
    aufrufe_.push_back(a);
    auto g = naechste(AufrufArt::Eingabe, e.prompt);
    Aufruf& eintrag = aufrufe_.back();
    if (!g) {
        // Only the text is filled in; antwort keeps its initial OK, as if the default text had
        // been confirmed.
        eintrag.antwortText = e.vorgabe;
        eintrag.ausVorgabe = true;
        return e.vorgabe;
    }
    eintrag.antwortText = g->text;
    eintrag.antwort = g->antwort;
    return g->text.value_or(std::string());
}

std::optional<std::string> SkriptDialoge::waehleDatei(const DateiAnfrage& anfrage) {
    Aufruf a;
    a.art = AufrufArt::Datei;
    a.text = anfrage.fileName;
    a.titel = anfrage.titel;
    a.datei = anfrage;
    aufrufe_.push_back(a);
    // A file request has no message text, so the error text names it by its direction.
    auto g = naechste(AufrufArt::Datei, anfrage.speichern ? "Speichern" : "Öffnen");
    Aufruf& eintrag = aufrufe_.back();
    if (!g) {
        // There is no default file to offer, so the default rule cancels and antwortText stays
        // without a value.
        eintrag.ausVorgabe = true;
        eintrag.antwort = Antwort::Abbrechen;
        return std::nullopt;
    }
    eintrag.antwortText = g->text;
    eintrag.antwort = g->antwort;
    return g->text;
}

// Progress objects are handed out without a record and without using the queue.
std::unique_ptr<Fortschritt> SkriptDialoge::neuerFortschritt() { return std::make_unique<Fortschritt>(); }
std::unique_ptr<PrognoseFortschritt> SkriptDialoge::neuerPrognoseFortschritt() {
    return std::make_unique<PrognoseFortschritt>();
}
std::unique_ptr<Importstatus> SkriptDialoge::neuerImportstatus() { return std::make_unique<Importstatus>(); }

} // namespace tembra::ui
