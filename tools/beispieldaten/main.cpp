// tembra-beispieldaten <Ordner>: creates the example data folder.
#include "beispieldaten/Beispieldaten.h"
#include "platform/core/Fehler.h"
#include "platform/os/Werkzeugaufruf.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    const tembra::os::Werkzeug werkzeug{
        "tembra-beispieldaten", "<Ordner>",
        "Legt den Beispieldatenordner an: Lademodelle, Kunden, Gruppen, Wetterdaten eines Jahres und eine Jobdatei.",
        {}};
    tembra::os::Werkzeugaufruf aufruf;
    if (auto ende = tembra::os::leseWerkzeugaufruf(werkzeug, argc, argv, aufruf)) return *ende;
    const std::string& ordner = aufruf.woerter[0];
    try {
        tembra::beispieldaten::erzeugeBeispielordner(ordner);
    } catch (const tembra::Fehler& e) {
        std::fprintf(stderr, "tembra-beispieldaten: %s\n", e.anzeige().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembra-beispieldaten: %s\n", e.what());
        return 1;
    }
    std::printf("Beispieldatenordner %s angelegt.\n", ordner.c_str());
    return 0;
}
