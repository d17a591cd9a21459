#include "data/Programmende.h"

#include <cstdlib>

namespace tembra {

namespace {
std::function<void()>& funktion() {
    static std::function<void()> f;
    return f;
}
} // namespace

void beendeProgramm() {
    if (funktion()) funktion()();
    std::exit(1);
}

std::function<void()> setzeProgrammEnde(std::function<void()> f) {
    auto alt = std::move(funktion());
    funktion() = std::move(f);
    return alt;
}

} // namespace tembra
