#include "platform/db/Wert.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"

#include <cmath>

namespace tembra::db {

namespace {

[[noreturn]] void nullFehler() {
    throw Fehler(kUngueltigeNull, "Unzulässige Verwendung von Null", "Tembra.DB");
}
[[noreturn]] void typFehler() {
    throw Fehler(kTypenUnvertraeglich, "Typen unverträglich", "Tembra.DB");
}

double textZuZahl(const std::string& t) {
    if (auto z = konv::leseZahl(t)) return *z;
    // Booleans written as words convert like their numbers.
    if (konv::gleichOhneFall(t, "Wahr") || konv::gleichOhneFall(t, "True")) return -1.0;
    if (konv::gleichOhneFall(t, "Falsch") || konv::gleichOhneFall(t, "False")) return 0.0;
    typFehler();
}

} // namespace

double Wert::alsDouble() const {
    switch (art_) {
    case WertArt::Null: nullFehler();
    case WertArt::Text: return textZuZahl(text_);
    default: return zahl_;
    }
}

bool Wert::alsBool() const { return alsDouble() != 0.0; }

float Wert::alsSingle() const {
    double d = alsDouble();
    if (std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38)
        throw Fehler(kUeberlauf, "Überlauf", "Tembra.DB");
    return static_cast<float>(d);
}

double Wert::alsDatum() const {
    if (art_ == WertArt::Null) nullFehler();
    if (art_ == WertArt::Text) {
        if (auto d = konv::leseDatum(text_)) return *d;
        if (auto z = konv::leseZeit(text_)) return *z;
        return textZuZahl(text_);
    }
    return zahl_;
}

int32_t Wert::alsLong() const { return konv::zuInt32(alsDouble()); }
int16_t Wert::alsInteger() const { return konv::zuInt16(alsDouble()); }
uint8_t Wert::alsByte() const { return konv::zuByte(alsDouble()); }

std::string Wert::alsText() const {
    switch (art_) {
    case WertArt::Null: nullFehler();
    case WertArt::Text: return text_;
    case WertArt::Boolean: return zahl_ != 0.0 ? "Wahr" : "Falsch";
    case WertArt::Long: return konv::zahlZuText(zahl_, 15, ',');
    case WertArt::Single: return konv::singleZuText(static_cast<float>(zahl_), ',');
    case WertArt::Double: return konv::doubleZuText(zahl_, ',');
    case WertArt::Datum: {
        if (std::trunc(zahl_) == 0.0 && zahl_ != 0.0) return konv::zeitText(zahl_);
        return konv::datumZeitText(zahl_);
    }
    }
    return {};
}

Wert wandleInArt(const Wert& w, WertArt ziel) {
    if (w.istNull()) return w;
    switch (ziel) {
    case WertArt::Null: return w;
    case WertArt::Boolean: return Wert(w.alsBool());
    case WertArt::Long: return Wert(w.alsLong());
    case WertArt::Single: return Wert(w.alsSingle());
    case WertArt::Double: return Wert(w.alsDouble());
    case WertArt::Datum: return Wert::datum(w.alsDatum());
    case WertArt::Text: return Wert(w.alsText());
    }
    return w;
}

} // namespace tembra::db
