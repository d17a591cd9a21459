/*
 * Turns a refused import value into an answer by way of the dialogs behind ersatzdialoge(). One
 * path loads a lookup table and lets the user pick a row, the other takes a typed text, checks it
 * with testText and converts it with ersatzZahl. Both write one number into the caller's element,
 * where a negative answer code can take the place of an id or a value.
 */
#include "importexport/Ersatzwahl.h"

#include "data/Datenbankarbeit.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Verbindung.h"

#include <cfloat>
#include <cmath>

namespace tembra {

Ersatzdialoge::~Ersatzdialoge() = default;

bool testText(const std::string& text, const std::string& feld) {
    const auto z = konv::leseZahl(text);
    if (!z || !std::isfinite(*z)) return false;
    if (feld == kFeldJahresHeizEBedarf) return std::fabs(*z) <= FLT_MAX;
    // 32767.4 rounds to 32767 and passes, 32767.5 rounds to 32768 and fails.
    const double g = konv::rundeHalbGerade(*z);
    return g >= -32768 && g <= 32767;
}

double ersatzZahl(const std::string& text, const std::string& feld) {
    const double z = konv::zuZahl(text);
    if (feld == kFeldJahresHeizEBedarf) return static_cast<double>(static_cast<float>(z));
    return konv::zuInt16(z);
}

void waehleErsatz(db::Wert& element, const std::string& tabelle, const std::string& feld, const std::string& wert,
                  const std::string& kundennummer, const std::string& nachname) {
    std::vector<ErsatzEintrag> liste;
    {
        db::Recordset r(gDBVerbindung, "select * from " + db::sqlBezeichner(tabelle));
        for (; !r.eof(); r.moveNext())
            liste.push_back({r.field(1).alsTextOderLeer(), konv::zuInt32(r.field(0).alsDouble())});
    }
    element = db::Wert(ersatzdialoge().waehle({feld, wert, kundennummer, nachname}, liste));
}

void frageFehlendenWert(db::Wert& element, const std::string& anweisung, const std::string& feld,
                        const std::string& wert, const std::string& kundennummer, const std::string& nachname) {
    // A cancelled dialog returns "-1" or "-2", which pass testText as plain numbers and so arrive
    // as the answer codes.
    const std::string text = ersatzdialoge().frage({feld, wert, kundennummer, nachname}, anweisung, wert);
    // The dialog lets only convertible texts through; anything else skips the customer.
    const double z = testText(text, feld) ? ersatzZahl(text, feld) : kKundeUebergehen;
    if (feld == kFeldJahresHeizEBedarf) element = db::Wert(z);
    else element = db::Wert(static_cast<int32_t>(z));
}

} // namespace tembra
