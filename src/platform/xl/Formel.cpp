#include "platform/xl/Formel.h"

namespace tembra::xl {

std::shared_ptr<const Knoten> parseFormel(std::string_view, BlattDaten&, int32_t, int32_t) {
    throw Fehler(kAnwendungsFehler, "Formeln werden noch nicht unterstützt.");
}
std::string formelText(const Knoten&, const BlattDaten&, int32_t, int32_t) { return {}; }
void berechne(BlattDaten&, int32_t) {}

} // namespace tembra::xl
