#pragma once
// Reading job files in the INI layout: "[Section]" lines, then "key=value"
// lines. Lookup follows the rules of the classic profile-string reader:
// section and key names compare without regard to case, blanks around names
// and values are ignored, a value in matching quotes loses them, lines
// beginning with ";" are comments, the first matching section and key win,
// and a value is cut to the size of the caller's buffer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tembra {

class IniDatei {
public:
    // Reads the whole file; a missing or unreadable file gives an empty one.
    // Bytes that are not valid UTF-8 are read as Windows-1252 (the job files
    // of older installations) and converted.
    static IniDatei lade(const std::string& pfad);
    static IniDatei ausText(std::string_view inhalt);

    // The value of a key, or nothing when the section or the key is missing.
    std::optional<std::string> wert(std::string_view abschnitt, std::string_view schluessel) const;

private:
    std::string text_;
};

// The profile-string lookup: copies the value (or the default when the key is
// missing) into a buffer of `puffer` characters, the terminating zero
// included, and returns how many characters were copied.
std::size_t leseProfilText(const IniDatei& datei, std::string_view abschnitt, std::string_view schluessel,
                           std::string_view vorgabe, std::string& ergebnis, std::size_t puffer);

namespace INIfilefunc {

// The value of a key of a job file: "no" when the section or key is missing,
// an empty text when the key has an empty value; otherwise the value cleaned
// by bereinigeText.
std::string leseEintrag(const std::string& datei, std::string_view abschnitt, std::string_view schluessel);
std::string leseEintrag(const IniDatei& datei, std::string_view abschnitt, std::string_view schluessel);

// Drops every character whose code is below 32, wherever it stands, then
// removes leading and trailing blanks.
std::string bereinigeText(std::string_view text);

} // namespace INIfilefunc
} // namespace tembra
