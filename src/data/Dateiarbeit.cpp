/*
 * Finds the folder of the database file: gibDatenbankPfad adds a missing separator, then has
 * dateiExistiert test folder plus gDatenbankDatei; an empty path or a file system error counts as
 * not found.
 */
#include "data/Dateiarbeit.h"

#include "data/Programmzustand.h"

#include <filesystem>

namespace tembra::Dateiarbeit {

bool dateiExistiert(const std::string& pfad) {
    std::error_code ec;
    return !pfad.empty() && std::filesystem::is_regular_file(pfad, ec);
}

std::string gibDatenbankPfad(const std::string& pfad) {
    const char trenner = static_cast<char>(std::filesystem::path::preferred_separator);
    if (pfad.empty()) return {};
    if (pfad.back() == trenner) return dateiExistiert(pfad + gDatenbankDatei) ? pfad : std::string();
    std::string mit = pfad + trenner;
    return dateiExistiert(mit + gDatenbankDatei) ? mit : std::string();
}

} // namespace tembra::Dateiarbeit
