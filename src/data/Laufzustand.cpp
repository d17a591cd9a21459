#include "data/Laufzustand.h"

namespace tembra {

double gPrognoseTag = 0;
std::array<float, 97> gTagesErgebnisse{};
std::array<double, 2> gFahrplanZeitraum{};

void setzeLaufzustandZurueck() {
    gPrognoseTag = 0;
    gTagesErgebnisse.fill(0.0f);
    gFahrplanZeitraum.fill(0.0);
}

} // namespace tembra
