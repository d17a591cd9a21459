#include "platform/db/DbFehler.h"

namespace tembra::db {

long hilfeKontext(const Fehler& f) noexcept {
    if (auto* d = dynamic_cast<const DbFehler*>(&f)) return d->hilfeKontext();
    return 0;
}

} // namespace tembra::db
