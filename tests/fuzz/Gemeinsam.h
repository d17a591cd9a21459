#pragma once
// Helpers of the fuzz targets: the input as a file of this process.
#include "testhilfe/Ordner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tembra::fuzz {

// A folder of this process, removed at exit.
inline const std::filesystem::path& ordner() {
    static const test::TempOrdner o("fuzz");
    return o.pfad();
}

inline std::string alsDatei(const uint8_t* daten, size_t n, const std::string& name) {
    auto p = ordner() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(daten), static_cast<std::streamsize>(n));
    return p.string();
}

// A property of the input that does not hold is a finding.
#define TEMBRA_FUZZ_PRUEFE(bedingung)                                                   \
    do {                                                                                \
        if (!(bedingung)) {                                                             \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #bedingung); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

} // namespace tembra::fuzz
