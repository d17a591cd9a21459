// Writes the example load models into a folder:
//   lademodelle <folder> [--fehlmodelle]
// With --fehlmodelle the broken models (one per fault of the load-model
// check) are written too.
#include "lademodelle/Lademodellbau.h"

#include "platform/core/Fehler.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Aufruf: lademodelle <Ordner> [--fehlmodelle]\n";
        return 2;
    }
    const bool fehl = argc > 2 && std::strcmp(argv[2], "--fehlmodelle") == 0;
    try {
        for (const auto& m : tembra::lademodellbau::schreibeBeispielmodelle(argv[1], fehl))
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
