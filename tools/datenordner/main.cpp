// tembra-datenordner <Ordner>: creates a new data folder with the delivered
// database "data.ypr" and the folders "Prognosen" and "Lademodelle".
#include "data/Datenordner.h"
#include "platform/core/Fehler.h"
#include "platform/os/Werkzeugaufruf.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    const tembra::os::Werkzeug werkzeug{
        "tembra-datenordner", "<Ordner>",
        "Legt einen neuen Datenordner an: die Datenbank \"data.ypr\" und die Ordner \"Prognosen\" und \"Lademodelle\".",
        {}};
    tembra::os::Werkzeugaufruf aufruf;
    if (auto ende = tembra::os::leseWerkzeugaufruf(werkzeug, argc, argv, aufruf)) return *ende;
    const std::string& ordner = aufruf.woerter[0];
    try {
        tembra::erzeugeDatenordner(ordner);
    } catch (const tembra::Fehler& e) {
        std::fprintf(stderr, "tembra-datenordner: %s\n", e.anzeige().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembra-datenordner: %s\n", e.what());
        return 1;
    }
    std::printf("Datenordner %s angelegt.\n", ordner.c_str());
    return 0;
}
