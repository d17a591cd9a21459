#pragma once
// The delete cascades of the customer and group list, each one
// transaction, every key bound.
#include <cstdint>

namespace tembra {

// A customer with its forecast rows and memberships; a group of which the
// customer was the only member goes too.
void loescheKunde(int32_t KID);
// A group with its memberships and forecast rows; with mitKunden first the
// customers whose only group it is (with their forecast rows).
void loescheGruppe(int32_t GruppenID, bool mitKunden);

} // namespace tembra
