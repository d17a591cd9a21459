#pragma once
// The number of the Fehler a call raises, 0 when it raises none.
#include "platform/core/Fehler.h"

#include <functional>

namespace tembra::test {

inline long fehlerNummer(const std::function<void()>& f) {
    try {
        f();
    } catch (const Fehler& e) {
        return e.nummer();
    }
    return 0;
}

} // namespace tembra::test
