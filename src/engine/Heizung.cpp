/*
 * Backs the heater interface with members that raise error 438 until a derived class overrides
 * them, and with one bounds-checked accessor that the window heaters' getter and setter share. The
 * two loaders at the end bypass that accessor and fill the first 96 quarters directly.
 */
#include "engine/Heizung.h"

#include "data/Datenbankarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <string>

namespace tembra {

// Never returns, so the non-void defaults below need no return value.
void clsHeizung::nichtUnterstuetzt(const char* mitglied) {
    throw Fehler(kMethodeNichtUnterstuetzt,
                 std::string("Objekt unterstützt diese Eigenschaft oder Methode nicht: ") + mitglied,
                 "Heizung");
}

float& clsHeizung::wert(int16_t n) {
    // Tested before the cast to size_t, which would turn -1 into a huge index; 143 passes, 144
    // raises.
    if (!istViertelstunde(n))
        throw Fehler(kIndexAusserhalb, "Index außerhalb des gültigen Bereichs", "Heizung");
    return fPviertelH_[static_cast<size_t>(n)];
}

// Borrows the check of the non-const overload; the cast only serves a read, as the result is a
// copy.
float clsHeizung::wert(int16_t n) const { return const_cast<clsHeizung*>(this)->wert(n); }

float clsHeizung::Leistung() const { nichtUnterstuetzt("Leistung"); }
void clsHeizung::Leistung(float) { nichtUnterstuetzt("Leistung"); }
int16_t clsHeizung::IndexOfFirstLoadTime() const { nichtUnterstuetzt("IndexOfFirstLoadTime"); }
void clsHeizung::IndexOfFirstLoadTime(int16_t) { nichtUnterstuetzt("IndexOfFirstLoadTime"); }
int16_t clsHeizung::IndexOfLastLoadTime() const { nichtUnterstuetzt("IndexOfLastLoadTime"); }
void clsHeizung::IndexOfLastLoadTime(int16_t) { nichtUnterstuetzt("IndexOfLastLoadTime"); }
float clsHeizung::getfPviertelH(int16_t) const { nichtUnterstuetzt("getfPviertelH"); }
void clsHeizung::setfPviertelH(int16_t, float) { nichtUnterstuetzt("setfPviertelH"); }
void clsHeizung::MakeReadyToSave() { nichtUnterstuetzt("MakeReadyToSave"); }
float clsHeizung::QAufteilen(float) { nichtUnterstuetzt("QAufteilen"); }

void clsSpeicherheizung::setzeTageswerte(const std::array<float, kViertelstundenTag>& werte) {
    for (int i = 0; i < kViertelstundenTag; ++i) fPviertelH_[static_cast<size_t>(i)] = werte[static_cast<size_t>(i)];
}

void clsSpeicherheizung::lesePrognoseErgebnisse(int32_t Kunde, int32_t gruppe, double DATUM) {
    db::Recordset rs(gDBVerbindung, "select * from Prognose  where kid=" + std::to_string(Kunde) +
                                        " and gid=" + std::to_string(gruppe) +
                                        " and datum=" + std::to_string(konv::zuInt32(DATUM)));
    // Relies on the table's column order: three columns precede p01, so field 3 fills quarter 0
    // and field 98 quarter 95.
    for (int i = 0; i < kViertelstundenTag; ++i) fPviertelH_[static_cast<size_t>(i)] = rs.field(i + 3).alsSingle();
    rs.close();
}

} // namespace tembra
