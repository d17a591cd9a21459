// A formula text: it parses or fails with 1004; a parsed one computes, and
// its printed form parses to the same formula.
#include "Gemeinsam.h"

#include "platform/core/Fehler.h"
#include "platform/xl/Anwendung.h"

using namespace tembra;
using namespace tembra::xl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    static Anwendung app;
    static MappeRef m = [] {
        auto mm = app.neueMappe();
        auto b = mm->blatt(1);
        for (int z = 1; z <= 6; ++z) {
            b->setzeWert(z, 1, z * 1.5);
            b->setzeWert(z, 2, "Text " + std::to_string(z));
        }
        b->setzeFormel(1, 3, "A1*2");
        mm->blatt(2)->setzeName("Daten");
        mm->blatt(2)->setzeWert(1, 1, 100.0);
        mm->definiereName("Faktor", "Tabelle1!$A$2");
        return mm;
    }();
    auto b = m->blatt(1);
    std::string text(reinterpret_cast<const char*>(daten), n);
    try {
        b->setzeFormel(10, 5, text);
    } catch (const Fehler& e) {
        TEMBRA_FUZZ_PRUEFE(e.nummer() == kAnwendungsFehler);
        return 0;
    }
    (void)b->wert(10, 5);
    const std::string gedruckt = b->formel(10, 5);
    b->setzeFormel(11, 5, gedruckt);
    TEMBRA_FUZZ_PRUEFE(b->formel(11, 5) == gedruckt);
    b->leere(10, 5);
    b->leere(11, 5);
    return 0;
}
