#include "platform/ui/Nachschlagequelle.h"

#include <utility>

namespace tembra::ui {

namespace {
Nachschlagequelle& quelle() {
    static Nachschlagequelle q;
    return q;
}
} // namespace

void setzeNachschlagequelle(db::Verbindung* verbindung, SchemaErweiterung erweitereSchema) {
    quelle().verbindung = verbindung;
    quelle().erweitereSchema = std::move(erweitereSchema);
}

const Nachschlagequelle& nachschlagequelle() { return quelle(); }

} // namespace tembra::ui
