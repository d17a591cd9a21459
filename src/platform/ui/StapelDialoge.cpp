#include "platform/ui/StapelDialoge.h"

#include <iostream>

namespace tembra::ui {

StapelDialoge::StapelDialoge(std::ostream* aus) : aus_(aus) {}
StapelDialoge::~StapelDialoge() {
    entladeFortschritt();
    entladePrognoseFortschritt();
    entladeImportstatus();
}

std::ostream& StapelDialoge::aus() const { return aus_ ? *aus_ : std::cerr; }

Antwort StapelDialoge::zeigeMeldung(const Meldung& m) {
    const Antwort a = standardAntwort(m.knoepfe, m.standardKnopf);
    aus() << m.titel << ": " << m.text;
    if (m.knoepfe != Knoepfe::OK) aus() << " [" << name(a) << "]";
    aus() << std::endl;
    return a;
}

std::string StapelDialoge::zeigeEingabe(const Eingabe& e) {
    aus() << e.titel << ": " << e.prompt << " [" << e.vorgabe << "]" << std::endl;
    return e.vorgabe;
}

std::optional<std::string> StapelDialoge::waehleDatei(const DateiAnfrage& anfrage) {
    aus() << kProgrammTitel << ": " << (anfrage.speichern ? "Speichern unter" : "Öffnen")
          << " abgebrochen (keine Dateiauswahl im Stapelbetrieb)" << std::endl;
    return std::nullopt;
}

std::unique_ptr<Fortschritt> StapelDialoge::neuerFortschritt() { return std::make_unique<Fortschritt>(); }
std::unique_ptr<PrognoseFortschritt> StapelDialoge::neuerPrognoseFortschritt() {
    return std::make_unique<PrognoseFortschritt>();
}
std::unique_ptr<Importstatus> StapelDialoge::neuerImportstatus() { return std::make_unique<Importstatus>(); }

bool StapelDialoge::istFensterGeladen(const std::string&) const { return false; }

} // namespace tembra::ui
