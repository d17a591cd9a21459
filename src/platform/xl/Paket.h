#pragma once
// The package of a workbook read from a file, kept for saving it again:
// every part the program did not change is written back as it was
// (internal to xl).
#include "platform/xl/Intern.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tembra::xl {

struct Paket {
    std::string daten;                 // the file's bytes
    std::string hauptTeil;             // the workbook part ("xl/workbook.xml")
    std::string stileTeil, texteTeil;  // the styles and shared-strings parts, "" when none
    std::vector<std::string> stilCode; // number format code of each cell style of the file
    std::unordered_map<std::string, uint32_t> texteIndex; // a shared text without runs -> its position
    uint32_t texteAnzahl = 0;          // shared texts of the file
    size_t namenAnzahl = 0;            // defined names read from it
};

// Writes the workbook into its package at `tmp` (Paket.cpp): `zeilen`
// receives the number of rows written per rewritten worksheet part.
void schreibePaket(const std::string& tmp, const Mappe& mappe, std::vector<std::pair<std::string, size_t>>& zeilen);

} // namespace tembra::xl
