#pragma once
// Formulas a spreadsheet file may hold that the formula engine cannot read,
// as the text of a cell's <f> element (already XML-escaped).
#include <string>
#include <vector>

namespace tembra::test {

struct UnlesbareFormel {
    const char* was;
    std::string text;
};

inline std::vector<UnlesbareFormel> unlesbareFormeln() {
    std::string lang = "1";
    for (int i = 0; i < 4200; ++i) lang += "+1"; // 8,401 characters
    return {
        {"länger als 8.192 Zeichen", lang},
        {"tiefer als 64 Ebenen", std::string(70, '(') + "1" + std::string(70, ')')},
        {"Überlaufbezug", "SUM(A1#)"},
        {"implizite Schnittmenge", "@A1:A3"},
        {"unvollständig", "SUM(A1:A3"},
        {"unbekanntes Zeichen", "A1~2"},
    };
}

} // namespace tembra::test
