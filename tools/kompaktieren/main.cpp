// tembra-kompaktieren <data folder>: compacts data.ypr.bak into data.ypr.
#include "Kompaktierung.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: tembra-kompaktieren <Datenordner>\n");
        return 2;
    }
    auto e = tembra::kompaktierung::kompaktiere(argv[1]);
    std::fprintf(e.ok ? stdout : stderr, "%s\n", e.meldung.c_str());
    return e.ok ? 0 : 1;
}
