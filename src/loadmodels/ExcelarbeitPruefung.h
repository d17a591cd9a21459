#pragma once
// The check whether a workbook is a usable load model: the template marks,
// the numbering of the tagged output rows, the spread of the windows, the
// lock periods of heat pumps and the direct-heating values of a model for
// controlled electric heating.
#include "platform/xl/Anwendung.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tembra::Excelarbeit {

// One window of a model as day values; an end before the begin has had one
// day added.
struct Zeitspanne {
    double Beginn = 0.0;
    double Ende = 0.0;
};
// A list of windows whose last element is a spare, not a window:
// pruefeArbeitszeiten stores the earliest begin and the latest end there.
using Zeitspannen = std::vector<Zeitspanne>;

// Result codes of the check.
enum PruefCode : int16_t {
    kPruefungOK = 0,
    kUeber12UhrFolgetag = -2,
    kMehrAls24h = -3,
    kSperrzeitUeber2h = -4,            // warning
    kSperrzeitLaengerAlsArbeitszeit = -5, // warning
    kSperrzeitSummeUeber6h = -6,       // warning
    kFalschNummeriert = -7,
    kKapazitaetszeitFalsch = -92,
    kAbsenkzeitenFalsch = -93,
    kAbsenkzeitraumFalsch = -94,
    kAbsenkungFalsch = -95,
    kDirektleistungUnmoeglich = -96,
    kDirektladezeitUeber24h = -97,
    kDirektladezeitFehlt = -98,
    kNichtVorlage = -99,
};

// Checks the workbook at pfad for heating type typ (0 = not known; set to 6
// when it was 0 and the model has rows tagged D and P). Returns "" for a
// valid model, a text beginning with "Warnung!" for a usable but doubtful
// one, any other text for a model that must not be used. The workbook is
// read from a copy of its own and closed again in every case; a workbook
// that cannot be opened or a malformed tag ends the check with the Fehler.
std::string pruefeLademodellDatei(const std::string& pfad, int16_t& typ);

// The same on the first worksheet of a workbook that is already loaded;
// gives the code.
int16_t pruefeLademodellBlatt(const xl::Blatt& blatt, int16_t& typ);

// The text of a result code.
std::string pruefungsText(int16_t code);
// Whether a code is one of the heat-pump warnings.
bool istWarnung(int16_t code);

// 0, or -7 when the slot numbers of the tag letter are not 1 to n (a sum
// test). A tag of that letter whose rest is no number fails with Fehler 13;
// numbers or sums beyond 16 bits with Fehler 6.
int16_t pruefeNummerierung(const xl::Blatt& blatt, char buchstabe);
// Sorts in place (spare excluded): a window moves before another only when
// it ends before the other begins.
void sortiereZeitspannen(Zeitspannen& liste);
// Fills the spare; 0, -2 (an end after 12:00 of the next day) or -3 (more
// than a day from the earliest begin to the latest end).
int16_t pruefeArbeitszeiten(Zeitspannen& liste);
// Heat pumps: 0, -4, -5 or -6 for the lock periods between the windows.
int16_t pruefeSperrzeiten(const Zeitspannen& liste);

} // namespace tembra::Excelarbeit
