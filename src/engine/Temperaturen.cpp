#include "engine/Temperaturen.h"

#include "platform/core/Konvertierung.h"

#include <cmath>

namespace tembra {

float pseudoTagTemperatur(double d) {
    const double r = konv::rundeHalbGerade(d);
    const double rest = std::fmod(r, 2.0);
    return static_cast<float>((d - rest) / 2 - 21);
}

} // namespace tembra
