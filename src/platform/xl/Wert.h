#pragma once
// The value of a worksheet cell: empty, number, text, Boolean, error or date.
// A date is a day number (day 0 = 30.12.1899, fractions are the time of day)
// that carries the mark "date"; in formulas it is a plain number.
#include <cstdint>
#include <string>
#include <string_view>

namespace tembra::xl {

enum class WertTyp : uint8_t { Leer, Zahl, Text, Wahrheit, Fehler, Datum };

// The error values of a spreadsheet, with their texts as cells show them.
enum class FehlerCode : uint8_t {
    Null = 1, // #NULL!
    Div0,     // #DIV/0!
    Wert,     // #VALUE!
    Bezug,    // #REF!
    Name,     // #NAME?
    Zahl,     // #NUM!
    NV,       // #N/A
};

// "#DIV/0!", "#N/A", ...
const char* fehlerText(FehlerCode f);
// The error code of such a text (exact, upper case as the files store it);
// false when the text is no error literal.
bool leseFehlerText(std::string_view text, FehlerCode& f);

class Wert {
public:
    Wert() = default;                       // empty
    Wert(double z) : typ_(WertTyp::Zahl), zahl_(z) {}
    Wert(int z) : typ_(WertTyp::Zahl), zahl_(z) {}
    Wert(std::string t) : typ_(WertTyp::Text), text_(std::move(t)) {}
    Wert(const char* t) : typ_(WertTyp::Text), text_(t) {}
    Wert(std::string_view t) : typ_(WertTyp::Text), text_(t) {}
    // A Boolean must be made with Wert::wahrheit, never turned into 1/0 unseen.
    Wert(bool) = delete;

    static Wert leer() { return Wert(); }
    static Wert zahl(double z) { return Wert(z); }
    static Wert text(std::string t) { return Wert(std::move(t)); }
    static Wert wahrheit(bool b) { Wert w; w.typ_ = WertTyp::Wahrheit; w.zahl_ = b ? 1 : 0; return w; }
    static Wert fehler(FehlerCode f) { Wert w; w.typ_ = WertTyp::Fehler; w.zahl_ = static_cast<int>(f); return w; }
    static Wert datum(double tagnummer) { Wert w; w.typ_ = WertTyp::Datum; w.zahl_ = tagnummer; return w; }

    WertTyp typ() const noexcept { return typ_; }
    bool istLeer() const noexcept { return typ_ == WertTyp::Leer; }
    // Number or date.
    bool istZahl() const noexcept { return typ_ == WertTyp::Zahl || typ_ == WertTyp::Datum; }
    bool istDatum() const noexcept { return typ_ == WertTyp::Datum; }
    bool istText() const noexcept { return typ_ == WertTyp::Text; }
    bool istWahrheit() const noexcept { return typ_ == WertTyp::Wahrheit; }
    bool istFehler() const noexcept { return typ_ == WertTyp::Fehler; }
    // Empty cell or empty text: what "value = empty text" tests.
    bool istLeerOderLeertext() const noexcept { return istLeer() || (istText() && text_.empty()); }

    // Number, date (its day number) or Boolean (1/0); 0 for everything else.
    double zahl() const noexcept { return (istZahl() || istWahrheit()) ? zahl_ : 0.0; }
    // The text of a text value; empty for everything else.
    const std::string& text() const noexcept { return text_; }
    bool wahrheit() const noexcept { return istWahrheit() && zahl_ != 0; }
    FehlerCode fehler() const noexcept { return static_cast<FehlerCode>(static_cast<int>(zahl_)); }

    // The value as the program turns it into text (German regional format):
    // numbers with up to 15 significant digits and ",", dates "dd.mm.yyyy"
    // (with " hh:mm:ss" when there is a time; a pure time as "hh:mm:ss"),
    // "Wahr"/"Falsch", errors as "#DIV/0!", empty as "".
    std::string alsText() const;

    // Same type and same content (texts exactly).
    bool operator==(const Wert& o) const noexcept {
        return typ_ == o.typ_ && zahl_ == o.zahl_ && text_ == o.text_;
    }

private:
    WertTyp typ_ = WertTyp::Leer;
    double zahl_ = 0.0;
    std::string text_;
};

} // namespace tembra::xl
