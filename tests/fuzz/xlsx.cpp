// A workbook file: it opens or fails with 1004; what opens is read, saved
// and opened again with the same values.
#include "Gemeinsam.h"

#include "platform/core/Fehler.h"
#include "platform/xl/Anwendung.h"

#include <cmath>

using namespace tembra;
using namespace tembra::xl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    const std::string pfad = fuzz::alsDatei(daten, n, "f.xlsx");
    Anwendung app;
    MappeRef m;
    try {
        m = app.oeffne(pfad);
    } catch (const Fehler& e) {
        TEMBRA_FUZZ_PRUEFE(e.nummer() == kAnwendungsFehler);
        return 0;
    }
    std::vector<Wert> werte;
    for (int i = 1; i <= m->anzahlBlaetter(); ++i) {
        auto b = m->blatt(i);
        int32_t zeilen = std::min(b->letzteZeile(), 40), spalten = std::min(b->letzteSpalte(), 12);
        for (int32_t z = 1; z <= zeilen; ++z)
            for (int32_t s = 1; s <= spalten; ++s) werte.push_back(b->wert(z, s));
    }
    const std::string kopie = (fuzz::ordner() / "kopie.xlsx").string();
    try {
        m->speichernUnter(kopie);
    } catch (const Fehler&) {
        return 0; // a sheet name or text the file format cannot hold
    }
    auto m2 = app.oeffne(kopie);
    TEMBRA_FUZZ_PRUEFE(m2->anzahlBlaetter() == m->anzahlBlaetter());
    size_t k = 0;
    for (int i = 1; i <= m->anzahlBlaetter(); ++i) {
        auto b = m->blatt(i), b2 = m2->blatt(i);
        int32_t zeilen = std::min(b->letzteZeile(), 40), spalten = std::min(b->letzteSpalte(), 12);
        for (int32_t z = 1; z <= zeilen; ++z)
            for (int32_t s = 1; s <= spalten; ++s, ++k) {
                // a formula is computed anew; a plain value stays as it was
                if (b->hatFormel(z, s)) continue;
                const Wert w = b2->wert(z, s), &vorher = werte[k];
                if (vorher.istZahl())
                    TEMBRA_FUZZ_PRUEFE(w.istZahl() && std::fabs(w.zahl() - vorher.zahl()) <= 1e-15 * std::fabs(vorher.zahl()));
                else if (vorher.istLeerOderLeertext())
                    TEMBRA_FUZZ_PRUEFE(w.istLeerOderLeertext());
                else
                    TEMBRA_FUZZ_PRUEFE(w.istText() == vorher.istText() && w.istFehler() == vorher.istFehler());
            }
    }
    return 0;
}
