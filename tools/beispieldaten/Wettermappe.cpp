#include "beispieldaten/Wettermappe.h"

#include "beispieldaten/Beispieldaten.h"
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"

#include <cmath>

namespace tembra::beispieldaten {

void legeWettermappeAn(db::Verbindung& v, const std::string& datenordner) {
    const std::vector<std::string> spalten = v.spaltenNamen("Nordstadt");
    xl::Anwendung app;
    xl::MappeRef mappe = app.neueMappe();
    xl::BlattRef blatt = mappe->blatt(1);
    blatt->setzeName("Umgebungsdaten");
    for (size_t i = 0; i < spalten.size(); ++i) blatt->setzeWert(1, static_cast<int32_t>(i + 1), spalten[i]);
    const double erster = konv::tagNummer(kJahr + 1, 1, 1);
    for (int t = 0; t < 14; ++t) {
        const double tag = erster + t;
        const int32_t zeile = t + 2;
        blatt->setzeWert(zeile, 1, xl::Wert::datum(tag));
        // Two decimal places, as a measurement gives them; new days keep one.
        const double tm = std::round(tagesmittel(tag, 0) * 100.0) / 100.0;
        for (size_t i = 1; i < spalten.size(); ++i) {
            const bool mittel = konv::klein(spalten[i]).rfind("tmittel", 0) == 0;
            blatt->setzeWert(zeile, static_cast<int32_t>(i + 1), mittel ? tm : std::round(tm));
        }
    }
    mappe->speichernUnter(datenordner + kWettermappe);
    mappe->schliessen(false);
}

} // namespace tembra::beispieldaten
