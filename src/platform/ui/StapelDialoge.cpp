/*
 * Answers dialogs without a user and writes a log line for each message, input and file request.
 * The public and protected calls build their line from zeile(), which puts the context before the
 * first line, and mitKontext(), which puts it before the following ones. Both leave the context
 * out when it is empty.
 */
#include "platform/ui/StapelDialoge.h"

#include <iostream>

namespace tembra::ui {

StapelDialoge::StapelDialoge(std::ostream* aus) : aus_(aus) {}
StapelDialoge::~StapelDialoge() {
    entladeFortschritt();
    entladePrognoseFortschritt();
    entladeImportstatus();
}

namespace {
// A log line ends at its line feed: the box's CR LF breaks become plain ones.
std::string ohneWagenruecklauf(const std::string& text) {
    std::string t;
    t.reserve(text.size());
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR stays.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) t += text[i];
    return t;
}
} // namespace

// The stream is not owned, so a stream passed to the constructor must outlive this object.
std::ostream& StapelDialoge::aus() const { return aus_ ? *aus_ : std::cerr; }

std::ostream& StapelDialoge::zeile() const {
    if (!kontext().empty()) aus() << kontext() << ": ";
    return aus();
}

std::string StapelDialoge::mitKontext(const std::string& text) const {
    std::string t = ohneWagenruecklauf(text);
    if (kontext().empty()) return t;
    // Every line of a message says what it belongs to, so a log can be searched by job.
    std::string aus;
    // With the context "Job7", "a\nb" becomes "a\nJob7: b"; the first line gets no prefix here
    // because zeile() has already written it.
    for (char c : t) {
        aus += c;
        if (c == '\n') aus += kontext() + ": ";
    }
    return aus;
}

Antwort StapelDialoge::zeigeMeldung(const Meldung& m) {
    const Antwort a = standardAntwort(m.knoepfe, m.standardKnopf);
    zeile() << m.titel << ": " << mitKontext(m.text);
    // The chosen answer is logged only where the box offered more than a plain OK.
    if (m.knoepfe != Knoepfe::OK) aus() << " [" << name(a) << "]";
    // std::endl also flushes, so the line is out before the batch run continues.
    aus() << std::endl;
    return a;
}

std::string StapelDialoge::zeigeEingabe(const Eingabe& e) {
    zeile() << e.titel << ": " << mitKontext(e.prompt) << " [" << e.vorgabe << "]" << std::endl;
    return e.vorgabe;
}

std::optional<std::string> StapelDialoge::waehleDatei(const DateiAnfrage& anfrage) {
    zeile() << kProgrammTitel << ": " << (anfrage.speichern ? "Speichern unter" : "Öffnen")
            << " abgebrochen (keine Dateiauswahl im Stapelbetrieb)" << std::endl;
    return std::nullopt;
}

void StapelDialoge::protokolliere(const std::string& text) {
    zeile() << kProgrammTitel << ": " << mitKontext(text) << std::endl;
}

std::unique_ptr<Fortschritt> StapelDialoge::neuerFortschritt() { return std::make_unique<Fortschritt>(); }
std::unique_ptr<PrognoseFortschritt> StapelDialoge::neuerPrognoseFortschritt() {
    return std::make_unique<PrognoseFortschritt>();
}
std::unique_ptr<Importstatus> StapelDialoge::neuerImportstatus() { return std::make_unique<Importstatus>(); }

bool StapelDialoge::istFensterGeladen(const std::string&) const { return false; }

} // namespace tembra::ui
