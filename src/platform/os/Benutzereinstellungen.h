#pragma once
// The per-user settings store: sections with keys and text values, kept
// under the organisation "Velsarin" (QSettings behind a Qt-free interface).
#include <memory>
#include <string>

namespace tembra {

inline constexpr const char* kEinstellungenOrganisation = "Velsarin";
inline constexpr const char* kEinstellungenAnwendung = "Tembra";

class Benutzereinstellungen {
public:
    // The user's own store.
    Benutzereinstellungen();
    // A store in the given INI file (tests, or a portable installation).
    explicit Benutzereinstellungen(const std::string& iniDatei);
    ~Benutzereinstellungen();
    Benutzereinstellungen(const Benutzereinstellungen&) = delete;
    Benutzereinstellungen& operator=(const Benutzereinstellungen&) = delete;

    // The stored text, or vorgabe when the section or key is missing.
    std::string lese(const std::string& abschnitt, const std::string& schluessel,
                     const std::string& vorgabe = {}) const;
    void schreibe(const std::string& abschnitt, const std::string& schluessel, const std::string& wert);
    void loesche(const std::string& abschnitt, const std::string& schluessel);
    // Writes pending changes to storage.
    void sichere();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tembra
