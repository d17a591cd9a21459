#pragma once
// What a window handler does with an error nobody expected: it shows it as
// "number=description" and the window goes on.
#include "platform/core/Fehler.h"
#include "platform/ui/Dialoge.h"

#include <exception>
#include <string>

namespace tembra::ui {

template <class F>
void zeigeFehlerAn(F&& handler) {
    try {
        handler();
    } catch (const Fehler& e) {
        meldung(e.anzeige());
    } catch (const std::exception& e) {
        meldung(std::string("0=") + e.what());
    }
}

} // namespace tembra::ui
