// tembra-datenordner <Ordner>: creates a new data folder with the delivered
// database "data.ypr" and the folders "Prognosen" and "Lademodelle".
#include "data/Datenordner.h"
#include "platform/core/Fehler.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: tembra-datenordner <Ordner>\n");
        return 2;
    }
    try {
        tembra::erzeugeDatenordner(argv[1]);
    } catch (const tembra::Fehler& e) {
        std::fprintf(stderr, "tembra-datenordner: %s\n", e.anzeige().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembra-datenordner: %s\n", e.what());
        return 1;
    }
    std::printf("Datenordner %s angelegt.\n", argv[1]);
    return 0;
}
