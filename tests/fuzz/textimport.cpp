// A ";"-separated text file: it opens as a workbook whose cells read.
#include "Gemeinsam.h"

#include "platform/core/Fehler.h"
#include "platform/xl/Anwendung.h"

using namespace tembra;
using namespace tembra::xl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    const std::string pfad = fuzz::alsDatei(daten, n, "f.txt");
    Anwendung app;
    MappeRef m;
    try {
        m = app.oeffneText(pfad, ';');
    } catch (const Fehler&) {
        return 0;
    }
    auto b = m->blatt(1);
    int32_t zeilen = std::min(b->letzteZeile(), 50), spalten = std::min(b->letzteSpalte(), 100);
    for (int32_t z = 1; z <= zeilen; ++z)
        for (int32_t s = 1; s <= spalten; ++s) (void)b->wert(z, s).alsText();
    return 0;
}
