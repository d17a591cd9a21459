#pragma once
// The file-system object of the shell and the result writer (gFSO): file
// tests, delete, move, folders and text files in the single-byte code page.
// Failures are Fehler exceptions with the numbers the program knows:
// 53 file not found, 58 file already exists, 70 permission denied,
// 75 path/file access error, 76 path not found.
#include <fstream>
#include <memory>
#include <string>

namespace tembra {

enum DateisystemFehler : long {
    kDateiFehlt = 53,
    kDateiExistiertBereits = 58,
    kZugriffVerweigert = 70,
    kPfadZugriffsfehler = 75,
    kPfadNichtGefunden = 76,
};

// A text file open for writing. Texts are UTF-8 and are written in the
// single-byte code page; a line ends with CR LF. Closing twice is harmless;
// the destructor closes.
class Textdatei {
public:
    Textdatei(const std::string& pfad, bool anhaengen);
    ~Textdatei();
    Textdatei(const Textdatei&) = delete;
    Textdatei& operator=(const Textdatei&) = delete;

    void schreibe(const std::string& text);
    void schreibeZeile(const std::string& text = {});
    void schliesse();
    bool offen() const { return aus_.is_open(); }
    const std::string& pfad() const { return pfad_; }

private:
    std::string pfad_;
    std::ofstream aus_;
};

class Dateisystem {
public:
    bool existiertDatei(const std::string& pfad) const;
    bool existiertOrdner(const std::string& pfad) const;

    // Deletes a file, also a read-only one. A missing file is error 53.
    void loescheDatei(const std::string& pfad) const;
    // Moves (renames) a file. A missing source is error 53; an existing
    // destination is error 58 unless ueberschreiben is set.
    void verschiebeDatei(const std::string& von, const std::string& nach, bool ueberschreiben = false) const;
    // Creates a folder (and missing parents); an existing folder is fine.
    void erzeugeOrdner(const std::string& pfad) const;
    // The short form of a folder's path: on this platform the path itself.
    std::string kurzerPfad(const std::string& ordner) const;

    // Opens a text file for appending; a missing file is created when
    // erzeugen is set, else error 53.
    std::unique_ptr<Textdatei> oeffneZumAnhaengen(const std::string& pfad, bool erzeugen = true) const;
    // Creates a text file; an existing one is emptied when ueberschreiben is
    // set, else error 58.
    std::unique_ptr<Textdatei> erzeugeTextdatei(const std::string& pfad, bool ueberschreiben = true) const;
    // Reads a whole text file written in the single-byte code page, as UTF-8.
    std::string leseTextdatei(const std::string& pfad) const;
};

} // namespace tembra
