#pragma once
// Texts of the result and schedule workbooks and of the temporary result
// file: quarter-hour labels, day and period labels, the temperature label of
// a generator pseudo-day and the target path of a result file name.
// The program writes dates in the German regional format, so the locale's
// date separator is "." throughout.
#include <string>
#include <vector>
#include <string_view>

namespace tembra::ergebnis {

// "hh:mm-hh:mm" of quarter hour i (0..95); the last reads "23:45-00:00".
std::string viertelstundenText(int i);

// Temperature of a generator pseudo-day code c: (c - (c mod 2)) / 2 - 21,
// c mod 2 taken of c rounded half to even.
int generatorTemperatur(double code);
// "-20°C" ... "20°C" (UTF-8; the temporary file stores the degree sign as
// one byte).
std::string temperaturText(double code);

// The day as "dd.mm.yyyy".
std::string tagText(double tag);
// A period label: in generator mode the temperature label, else the date.
std::string zeitraumText(double tag, bool generator);

// Target path of a result file name: the name itself when its second and
// third characters are ":\" (or, on this platform, an absolute path),
// else the forecast folder followed by the name.
std::string zielPfad(std::string_view dateiName);
// Whether the name is taken as a full path by zielPfad.
bool istVollerPfad(std::string_view dateiName);

// The IDs of a counted list as the information sheet shows them:
// " 12 13 14"; an empty list gives "". A text longer than a cell holds
// (hoechstens characters) is continued in further pieces, split only
// between two IDs, so that the pieces put together give the whole text.
// Always at least one piece.
std::vector<std::string> idTexte(const int32_t* ids, int anzahl, size_t hoechstens);

} // namespace tembra::ergebnis
