#pragma once
// The replacements of the customer import: a value it cannot use is
// replaced from a lookup list (waehleErsatz) or typed in (frageFehlendenWert),
// or the customer is skipped, or the import stopped. The two dialogs are
// reached through a seam, so the import runs headless with a scripted
// double; the program's own dialogs are ErsetzenDialog and ErsetzenDialog2.
#include "platform/db/Wert.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tembra {

// Answers beside an id or a number.
inline constexpr int32_t kKundeUebergehen = -1;
inline constexpr int32_t kImportAbbrechen = -2;

// What both dialogs show of the customer and the refused value.
struct ErsatzProblem {
    std::string feld;         // lblProblemfeld
    std::string wert;         // lblProblemwert
    std::string kundennummer; // lblKNR
    std::string nachname;     // lblNachname
};

// One entry of the list dialog: the second column of a lookup row and its id.
struct ErsatzEintrag {
    std::string text;
    int32_t id = 0;
};

class Ersatzdialoge {
public:
    virtual ~Ersatzdialoge();
    // Shows the list dialog modally: the chosen id, kKundeUebergehen
    // (also when nothing is chosen or the window was closed) or kImportAbbrechen.
    virtual int32_t waehle(const ErsatzProblem& p, const std::vector<ErsatzEintrag>& liste) = 0;
    // Shows the value dialog modally with `vorgabe` in its box: the box's
    // text as it was confirmed ("-1" for "Kunde übergehen" and the close
    // box, "-2" for "Import Abbrechen").
    virtual std::string frage(const ErsatzProblem& p, const std::string& anweisung, const std::string& vorgabe) = 0;
};

// The current dialogs: the program's own windows unless a test set others.
Ersatzdialoge& ersatzdialoge();
// Sets the dialogs (not owned; nullptr: the program's own) and returns the previous ones.
Ersatzdialoge* setzeErsatzdialoge(Ersatzdialoge* d);

// The field whose typed value keeps its decimals.
inline constexpr const char* kFeldJahresHeizEBedarf = "Jahres-Heizenergiebedarf";

// Whether the typed text converts to the field's number type (German
// form): a single-precision number for "Jahres-Heizenergiebedarf", else a
// 16-bit whole number rounded half to even.
bool testText(const std::string& text, const std::string& feld);
// The typed text as the answer (testText must hold).
double ersatzZahl(const std::string& text, const std::string& feld);

// Offers every row of the lookup table (second column, id from the first)
// and writes the answer into `element`.
void waehleErsatz(db::Wert& element, const std::string& tabelle, const std::string& feld, const std::string& wert,
                  const std::string& kundennummer, const std::string& nachname);
// Asks for the missing number, the box pre-filled with the refused value,
// and writes the answer into `element`.
void frageFehlendenWert(db::Wert& element, const std::string& anweisung, const std::string& feld,
                        const std::string& wert, const std::string& kundennummer, const std::string& nachname);

} // namespace tembra
