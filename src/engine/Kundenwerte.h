#pragma once
// Positions of the customer row that the engine reads, and their values.
#include "data/Typen.h"
#include "engine/Motorzustand.h"

#include <cstdint>

namespace tembra {

// The positions are those of the customer row itself.
namespace kunde = KundenSpalte;

// The customer's switching offset in minutes (kt.gKundenzeile position 21);
// a null value raises error 94.
inline double kundenViertelStundenAbweichung(const Kundentag& kt) {
    return kt.gKundenzeile[kunde::ViertelStundenAbweichung].alsDouble();
}

} // namespace tembra
