#pragma once
// Splitting a comma-separated text into a counted text list: element 0
// holds the number n of parts as decimal text, elements 1..n the parts, and
// the list ends with one empty element (index n + 1).
#include <string>
#include <string_view>
#include <vector>

namespace tembra::StringSplitter {

// Appends the comma-separated parts of text to the list, counting on from
// the number in element 0 (callers set it to "0" first; an empty list or a
// negative count counts as 0). Parts are kept exactly as written (no blanks
// removed; "a,,b" has an empty second part). A text shorter than 2
// characters sets element 0 to "-1" and adds nothing: the list then counts
// as empty.
void zerlegeAnKomma(std::string_view text, std::vector<std::string>& teile);

// Number of parts of a counted list (element 0), -1 for an empty list.
int anzahlTeile(const std::vector<std::string>& teile);

} // namespace tembra::StringSplitter
