#pragma once
// Character-class checks of typed text. They show no message: the caller
// decides and words it. Characters are judged by their byte codes; a
// character outside ASCII (such as an umlaut) is neither digit nor letter.
#include <string_view>

namespace tembra::TextKontrollieren {

// True when the text contains a character other than "0".."9"; false for "".
bool enthaeltNichtZiffern(std::string_view text);
// The first character that is not a digit decides: true unless it is ",";
// false when there is none. "1,a" -> false, "a,1" -> true.
bool enthaeltNichtZiffernOderKomma(std::string_view text);
// As enthaeltNichtZiffernOderKomma, with "," or "-" accepted.
bool enthaeltNichtZahlzeichen(std::string_view text);
// True when the text reads as a German date ("24.12.2000").
bool istDatum(std::string_view text);
// A name that may become a table or column name: a letter A-Z (either case)
// first, then letters, digits and "_"; one trailing "+" or "-" is allowed
// (a load-model input of the previous/next day). "", "+", "-" are not valid.
bool istGueltigerBezeichner(std::string_view text);

} // namespace tembra::TextKontrollieren
