#include "platform/ui/Fortschritt.h"

#include "platform/core/Konvertierung.h"

#include <utility>

namespace tembra::ui {

namespace {
std::function<void()>& abbruchRueckruf() {
    static std::function<void()> f;
    return f;
}
int32_t rundeAufGanz(double x) { return static_cast<int32_t>(konv::rundeHalbGerade(x)); }
} // namespace

void setzePrognoseAbbruch(std::function<void()> rueckruf) { abbruchRueckruf() = std::move(rueckruf); }

// ---- Fortschritt ----

Fortschritt::Fortschritt() = default;
Fortschritt::~Fortschritt() = default;

void Fortschritt::initialize(int32_t countOfSteps) {
    if (countOfSteps == 0) return;
    min_ = 0;
    max_ = kBalkenMaximum;
    schritt_ = static_cast<float>(kBalkenMaximum) / static_cast<float>(countOfSteps);
    geaendert();
}

void Fortschritt::MakeAStep() {
    const double neu = static_cast<double>(wert_) + static_cast<double>(schritt_);
    if (neu > kBalkenMaximum)
        wert_ = max_;
    else
        wert_ = rundeAufGanz(neu);
    if (wert_ < min_) wert_ = min_;
    if (wert_ > max_) wert_ = max_;
    geaendert();
}

void Fortschritt::setzeBereich(int32_t minimum, int32_t maximum) {
    if (maximum < minimum) std::swap(minimum, maximum);
    min_ = minimum;
    max_ = maximum;
    if (wert_ < min_) wert_ = min_;
    if (wert_ > max_) wert_ = max_;
    geaendert();
}

void Fortschritt::setzeWert(int32_t wert) {
    wert_ = wert < min_ ? min_ : (wert > max_ ? max_ : wert);
    geaendert();
}

void Fortschritt::setzeText(const std::string& text) {
    text_ = text;
    geaendert();
}

void Fortschritt::zeige() {
    sichtbar_ = true;
    geaendert();
}

void Fortschritt::verberge() {
    sichtbar_ = false;
    geaendert();
}

// ---- PrognoseFortschritt ----

PrognoseFortschritt::PrognoseFortschritt() = default;
PrognoseFortschritt::~PrognoseFortschritt() = default;

void PrognoseFortschritt::initiereBalken(double maximum, double /*schrittgroesse*/) {
    schritte_ = maximum < 1 ? 1.0f : static_cast<float>(maximum);
    position_ = 0.0f;
    wert_ = 0;
    inkrement_ = static_cast<float>(kBalkenMaximum) / schritte_;
    geaendert();
}

void PrognoseFortschritt::show_withCancelButton() {
    hoehe_ = kHoeheMitKnopfTwips;
    knopfSichtbar_ = true;
    sichtbar_ = true;
    geaendert();
}

void PrognoseFortschritt::einSchritt() {
    position_ += inkrement_;
    if (position_ > static_cast<float>(kBalkenMaximum)) position_ = static_cast<float>(kBalkenMaximum);
    wert_ = rundeAufGanz(position_);
    geaendert();
}

void PrognoseFortschritt::cmdCancel_Click() {
    hoehe_ = kHoeheAbgebrochenTwips;
    knopfSichtbar_ = false;
    text_ = kAbbruchText;
    abbruch_ = true;
    geaendert();
    if (abbruchRueckruf()) abbruchRueckruf()();
}

void PrognoseFortschritt::setzeText(const std::string& text) {
    text_ = text;
    geaendert();
}

void PrognoseFortschritt::setzeAbbrechenAktiv(bool aktiv) {
    knopfAktiv_ = aktiv;
    geaendert();
}

void PrognoseFortschritt::zeige() {
    sichtbar_ = true;
    geaendert();
}

void PrognoseFortschritt::verberge() {
    sichtbar_ = false;
    geaendert();
}

// ---- Importstatus ----

Importstatus::Importstatus() = default;
Importstatus::~Importstatus() = default;

void Importstatus::meldeImport(const std::string& text) {
    zeilen_[2] = std::move(zeilen_[1]);
    zeilen_[1] = std::move(zeilen_[0]);
    zeilen_[0] = text;
    geaendert();
}

void Importstatus::zeige() {
    sichtbar_ = true;
    geaendert();
}

void Importstatus::verberge() {
    sichtbar_ = false;
    geaendert();
}

} // namespace tembra::ui
