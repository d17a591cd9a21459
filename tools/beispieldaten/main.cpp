// tembra-beispieldaten <Ordner>: creates the example data folder.
#include "beispieldaten/Beispieldaten.h"
#include "platform/core/Fehler.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: tembra-beispieldaten <Ordner>\n");
        return 2;
    }
    try {
        tembra::beispieldaten::erzeugeBeispielordner(argv[1]);
    } catch (const tembra::Fehler& e) {
        std::fprintf(stderr, "tembra-beispieldaten: %s\n", e.anzeige().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembra-beispieldaten: %s\n", e.what());
        return 1;
    }
    std::printf("Beispieldatenordner %s angelegt.\n", argv[1]);
    return 0;
}
