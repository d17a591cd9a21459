#pragma once
// The package of a workbook read from a file, kept for saving it again:
// every part the program did not change is written back as it was
// (internal to xl).
#include "platform/xl/Intern.h"

#include <zip.h>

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

// The package's bytes opened as an archive for reading (the bytes must
// outlive it); nullptr when they are no ZIP archive.
zip_t* oeffneArchiv(const std::string& daten);

// Where the first element of that name begins in the text of a part: the
// position of its name after "<" or a prefix; npos when there is none.
size_t elementName(const std::string& xml, const char* name);

// Paths of parts: the folder of a part with its "/" ("xl/workbook.xml" ->
// "xl/", "" for a part at the top), the part of its relationships
// ("xl/_rels/workbook.xml.rels"; "_rels/.rels" for the package's), and a
// relationship target as a part path, relative to the folder of its part.
std::string ordnerVon(const std::string& teil);
std::string beziehungsTeil(const std::string& teil);
std::string zielPfad(const std::string& ordner, std::string ziel);

// Writes the workbook into its package at `tmp` (Paket.cpp): `zeilen`
// receives the number of rows written per rewritten worksheet part.
void schreibePaket(const std::string& tmp, const Mappe& mappe, std::vector<std::pair<std::string, size_t>>& zeilen,
                   const std::function<void()>& zwischendurch = {});

} // namespace tembra::xl
