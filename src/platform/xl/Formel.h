#pragma once
// Formula syntax tree of the engine (internal to xl).
#include "platform/xl/Intern.h"

namespace tembra::xl {

struct Knoten {
    virtual ~Knoten() = default;
};

} // namespace tembra::xl
