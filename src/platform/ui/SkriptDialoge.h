#pragma once
// The scripted double of the dialog seam for tests: it records every call
// (kind, text, title, buttons, icon, default button) and answers from a
// queue. A call whose answer is missing, or whose queued answer is of another
// kind, is a script error: it is recorded and thrown as SkriptFehler, unless
// the double is told to answer an empty queue with the default answer.
#include "platform/ui/Dialoge.h"

#include <deque>
#include <functional>
#include <set>
#include <stdexcept>

namespace tembra::ui {

class SkriptFehler : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum class AufrufArt { Meldung, Eingabe, Datei };
const char* name(AufrufArt a);

// One recorded call and what it was answered.
struct Aufruf {
    AufrufArt art = AufrufArt::Meldung;
    std::string text;  // message text or input prompt
    std::string titel; // the effective title ("Tembra" when none was given)
    Knoepfe knoepfe = Knoepfe::OK;
    Symbol symbol = Symbol::Keins;
    int standardKnopf = 1;
    std::string vorgabe;  // input box: default text
    DateiAnfrage datei;   // file dialog: what was asked
    Antwort antwort = Antwort::OK;   // message box: the answer given
    std::optional<std::string> antwortText; // input box / file dialog: the answer (nothing = Cancel)
    bool ausVorgabe = false; // answered by the default rule, not from the queue
};

class SkriptDialoge : public Dialoge {
public:
    enum class BeiLeererWarteschlange { Fehler, Standardantwort };

    SkriptDialoge();
    ~SkriptDialoge() override;

    // Queue the answer of the next message box.
    SkriptDialoge& antworte(Antwort a);
    // Queue the answer of the next input box (OK with this text).
    SkriptDialoge& antworteEingabe(std::string text);
    // Queue a Cancel of the next input box (gives the empty text).
    SkriptDialoge& brecheEingabeAb();
    // Queue the file the next file dialog returns.
    SkriptDialoge& antworteDatei(std::string pfad);
    // Queue a Cancel of the next file dialog.
    SkriptDialoge& brecheDateiAb();

    // Standardantwort: an empty queue answers with the default button, the
    // default text, and Cancel in a file dialog.
    void setzeBeiLeererWarteschlange(BeiLeererWarteschlange v) { leer_ = v; }

    const std::vector<Aufruf>& aufrufe() const { return aufrufe_; }
    std::vector<Aufruf> aufrufe(AufrufArt art) const;
    // The texts of all message boxes, in order.
    std::vector<std::string> meldungsTexte() const;
    const Aufruf& letzterAufruf() const;
    size_t offeneAntworten() const { return warteschlange_.size(); }
    // Script errors met so far (also those that were thrown).
    const std::vector<std::string>& skriptFehler() const { return fehler_; }
    // Forget the recorded calls, the queue and the errors.
    void leere();

    // Which windows istFensterGeladen reports as loaded.
    void setzeFensterGeladen(const std::string& name, bool geladen);

    // Runs `f` each time the code under test lets window events through, as
    // a click or a close would arrive then; nothing: no such events.
    void beiEreignissen(std::function<void()> f) { beiEreignissen_ = std::move(f); }
    void ereignisseVerarbeiten() override;

    std::optional<std::string> waehleDatei(const DateiAnfrage& anfrage) override;
    std::unique_ptr<Fortschritt> neuerFortschritt() override;
    bool istFensterGeladen(const std::string& name) const override;

protected:
    Antwort zeigeMeldung(const Meldung& m) override;
    std::string zeigeEingabe(const Eingabe& e) override;
    std::unique_ptr<PrognoseFortschritt> neuerPrognoseFortschritt() override;
    std::unique_ptr<Importstatus> neuerImportstatus() override;

private:
    struct Geplant {
        AufrufArt art;
        Antwort antwort = Antwort::OK;
        std::optional<std::string> text;
    };
    // The queued answer for a call of this kind, or nothing when the default rule applies.
    std::optional<Geplant> naechste(AufrufArt art, const std::string& beschreibung);

    std::deque<Geplant> warteschlange_;
    std::vector<Aufruf> aufrufe_;
    std::vector<std::string> fehler_;
    std::set<std::string> geladen_;
    BeiLeererWarteschlange leer_ = BeiLeererWarteschlange::Fehler;
    std::function<void()> beiEreignissen_;
    bool inEreignissen_ = false;
};

} // namespace tembra::ui
