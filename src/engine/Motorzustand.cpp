/*
 * Keeps one current customer-day per thread; a guard restores its predecessor, so guards must end
 * in reverse order.
 */
#include "engine/Motorzustand.h"

namespace tembra {

namespace {
thread_local const Kundentag* tImGang = nullptr;
} // namespace

KundentagImGang::KundentagImGang(const Kundentag& kt) : vorher_(tImGang) { tImGang = &kt; }
KundentagImGang::~KundentagImGang() { tImGang = vorher_; }
const Kundentag* KundentagImGang::aktueller() { return tImGang; }

} // namespace tembra
