// Writes the example load models into a folder:
//   lademodelle <folder> [--fehlmodelle]
// With --fehlmodelle the broken models (one per fault of the load-model
// check) are written too.
#include "lademodelle/Lademodellbau.h"

#include "platform/core/Fehler.h"
#include "platform/os/Werkzeugaufruf.h"

#include <iostream>

int main(int argc, char** argv) {
    const tembra::os::Werkzeug werkzeug{
        "lademodelle", "<Ordner>", "Schreibt die Beispiel-Lademodelle in den Ordner.",
        {{"--fehlmodelle", "schreibt auch die fehlerhaften Modelle, eines je Fehler der Lademodellprüfung"}}};
    tembra::os::Werkzeugaufruf aufruf;
    if (auto ende = tembra::os::leseWerkzeugaufruf(werkzeug, argc, argv, aufruf)) return *ende;
    const bool fehl = aufruf.optionen.count("--fehlmodelle") > 0;
    try {
        for (const auto& m : tembra::lademodellbau::schreibeBeispielmodelle(aufruf.woerter[0], fehl))
            std::cout << m.name << ".xlsx\t" << m.parameterListe() << "\n";
    } catch (const tembra::Fehler& f) {
        std::cerr << f.anzeige() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
