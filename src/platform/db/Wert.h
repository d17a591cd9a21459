#pragma once
// One field value of the database layer: null, a Boolean, a 32-bit integer,
// a single, a double, a date (day number with fraction, day 0 = 30.12.1899)
// or a text. The conversions follow the program's value semantics
// (tembra::konv): whole numbers round half to even and overflow with error 6,
// texts convert in German form or fail with error 13, a null value used as a
// value fails with error 94.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace tembra::db {

enum class WertArt { Null, Boolean, Long, Single, Double, Datum, Text };

class Wert {
public:
    Wert() = default; // null
    Wert(bool b) : art_(WertArt::Boolean), zahl_(b ? -1.0 : 0.0) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Wert(T n) : art_(WertArt::Long), zahl_(static_cast<double>(n)) {
        if (zahl_ < INT32_MIN || zahl_ > INT32_MAX) art_ = WertArt::Double;
    }
    Wert(float f) : art_(WertArt::Single), zahl_(f) {}
    Wert(double d) : art_(WertArt::Double), zahl_(d) {}
    Wert(std::string s) : art_(WertArt::Text), text_(std::move(s)) {}
    Wert(std::string_view s) : art_(WertArt::Text), text_(s) {}
    Wert(const char* s) : art_(WertArt::Text), text_(s) {}

    static Wert null() { return {}; }
    // A date value: day number with the time as fraction.
    static Wert datum(double tagnummer) {
        Wert w(tagnummer);
        w.art_ = WertArt::Datum;
        return w;
    }

    WertArt art() const noexcept { return art_; }
    bool istNull() const noexcept { return art_ == WertArt::Null; }
    bool istText() const noexcept { return art_ == WertArt::Text; }
    // Numbers, dates and Booleans (Boolean True is -1).
    bool istZahl() const noexcept { return art_ != WertArt::Null && art_ != WertArt::Text; }

    // Conversions. A null value raises error 94; a text that is no German
    // number (or for alsBool no "Wahr"/"Falsch"/"True"/"False") error 13.
    bool alsBool() const;
    double alsDouble() const;
    float alsSingle() const;
    double alsDatum() const;             // a text is read as German date
    int32_t alsLong() const;             // rounds half to even; error 6 out of range
    int16_t alsInteger() const;          // rounds half to even; error 6 out of range
    uint8_t alsByte() const;             // rounds half to even; error 6 out of range
    // The value as the German locale writes it: "12,5", "Wahr"/"Falsch",
    // "24.12.2000" or "24.12.2000 13:30:00" (a pure time "13:30:00"),
    // singles with 7 and doubles with 15 significant digits.
    std::string alsText() const;
    // As alsText, but a null value gives the empty text.
    std::string alsTextOderLeer() const { return istNull() ? std::string() : alsText(); }

    // The raw number (Boolean -1/0, dates as day number); 0 for null/text.
    double zahlRoh() const noexcept { return zahl_; }
    const std::string& textRoh() const noexcept { return text_; }

    // Same kind and same content (null equals null).
    bool operator==(const Wert& o) const noexcept {
        return art_ == o.art_ && zahl_ == o.zahl_ && text_ == o.text_;
    }

private:
    WertArt art_ = WertArt::Null;
    double zahl_ = 0.0;
    std::string text_;
};

// The value converted to the kind of a column (for assignments to fields):
// null stays null.
Wert wandleInArt(const Wert& w, WertArt ziel);

} // namespace tembra::db
