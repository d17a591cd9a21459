#pragma once
// The one exception class of the platform layers: a number, a description and
// the source that raised it. Window handlers show "number=description".
#include <stdexcept>
#include <string>

namespace tembra {

// Numbers the program tests.
enum FehlerNummer : long {
    kUeberlauf = 6,            // overflow
    kTypenUnvertraeglich = 13, // type mismatch
    kDateiNichtGefunden = 53,
    kDateiInBenutzung = 75,    // file in use by another program
    kKeinObjekt = 429,         // application object could not be created
    kServerAntwortetNicht = 462,
};

class Fehler : public std::runtime_error {
public:
    Fehler(long nummer, std::string beschreibung, std::string quelle = {})
        : std::runtime_error(beschreibung), nummer_(nummer),
          beschreibung_(std::move(beschreibung)), quelle_(std::move(quelle)) {}

    long nummer() const noexcept { return nummer_; }
    const std::string& beschreibung() const noexcept { return beschreibung_; }
    const std::string& quelle() const noexcept { return quelle_; }
    // "number=description", as window handlers show an unexpected error.
    std::string anzeige() const { return std::to_string(nummer_) + "=" + beschreibung_; }

private:
    long nummer_;
    std::string beschreibung_;
    std::string quelle_;
};

} // namespace tembra
