// tembra-kompaktieren <data folder>: compacts data.ypr.bak into data.ypr.
#include "Kompaktierung.h"

#include "platform/os/Werkzeugaufruf.h"

#include <cstdio>

int main(int argc, char** argv) {
    const tembra::os::Werkzeug werkzeug{
        "tembra-kompaktieren", "<Datenordner>",
        "Kopiert \"data.ypr.bak\" des Datenordners kompaktiert nach \"data.ypr\" (das Programm startet es beim Beenden).",
        {}};
    tembra::os::Werkzeugaufruf aufruf;
    if (auto ende = tembra::os::leseWerkzeugaufruf(werkzeug, argc, argv, aufruf)) return *ende;
    auto e = tembra::kompaktierung::kompaktiere(aufruf.woerter[0]);
    std::fprintf(e.ok ? stdout : stderr, "%s\n", e.meldung.c_str());
    return e.ok ? 0 : 1;
}
