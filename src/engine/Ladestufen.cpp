/*
 * Charges a storage heater quarter by quarter: the day's energy runs through numbered stages, each
 * turned into a time range and a power level for the distribution, and what one stage cannot place
 * is the input of the next. Two shaping steps then move energy between quarters of gHeizung1, one
 * sloping the edges of the load, the other levelling part of it over the released quarters. Both
 * read what the stages stored, so they must run after them. Times are fractions of a day with 96
 * quarters, and values above 1 lie on the following day.
 */
#include "engine/Ladestufen.h"

#include "data/Formfaktoren.h"
#include "engine/Fuellung.h"
#include "engine/Kundenwerte.h"
#include "engine/Lastverteilung.h"
#include "engine/Motorzustand.h"
#include "loadmodels/Excelarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <array>
#include <cmath>

namespace tembra {

namespace {

constexpr double kStunde = 1.0 / 24;

clsHeizung& hauptheizung(Kundentag& kt) {
    if (!kt.gHeizung1) throw Fehler(91, "Objektvariable nicht festgelegt", "Ladestufen");
    return *kt.gHeizung1;
}

bool ganzzahlig(double x) { return x == std::floor(x); }

} // namespace

// When z x 96 is a whole number to three decimals, z lies on a quarter
// boundary and the quarter before it is the last; the boundary itself is
// taken from the rounded value, so a z a hair below the boundary (z x 96 =
// 119.9999...) still gives 119 and not 118.
int letzteViertelstunde(double z) {
    // An empty window row with z = 0 gives -1, so a range from quarter 0 up to it holds nothing.
    const double z96 = z * 96;
    const double gerundet = konv::rundeHalbGerade(z96, 3);
    if (ganzzahlig(gerundet)) return static_cast<int>(gerundet) - 1;
    return static_cast<int>(konv::fix(z96));
}

void gibLadeZeitraum(Kundentag& kt, const std::string& richtung, uint8_t stufe, double& start, double& ende,
                     float& leistung, bool geteilt) {
    // Cleared on each call so that the offset of one stage does not carry over to the next;
    // verteileNachSteuerung applies it without looking at the stage.
    kt.gSchaltversatz = 0;
    const bool vw = richtung == "VW";
    double b = kt.gLadezeiten[1][0];
    double e = kt.gLadezeiten[1][1];
    // Forward takes the later half and backward the earlier one, so a split charge grows outwards
    // from the midpoint. With a window from 0 to 0.25 and F1 = 50, the forward share is 0.125 to
    // 0.1875 and the backward share 0.0625 to 0.125.
    if (geteilt) {
        const double m = b + (e - b) * 0.5;
        if (vw) b = m;
        else e = m;
    }
    const float F1 = kt.gFaktorF1 / 100.0f;
    const float F2 = kt.gFaktorF2 / 100.0f;
    const float P = static_cast<float>(kt.gSpeicherLeistung);

    const double anteilBeginn = vw ? b : e - F1 * (e - b);
    const double anteilEnde = vw ? b + F1 * (e - b) : e;
    const double restBeginn = vw ? b + F1 * (e - b) : b;
    const double restEnde = vw ? e : e - F1 * (e - b);
    const double zweitBeginn = kt.gLadezeiten[2][0];
    const double zweitEnde = kt.gLadezeiten[2][1];
    // The levels of one range add up to P. With P = 9 and F2 = 40, grund is 3.6, halb 1.8 and
    // drittel 1.8: stage 1 with 4 to 6 gives 3.6 + 3 x 1.8 = 9, and stages 3 and 7 with 11 to 13
    // give the same.
    const float grund = F2 * P;
    const float halb = static_cast<float>(F2 * P * 0.5);
    const float drittel = (P - P * F2) / 3;

    switch (stufe) {
    case 1: start = anteilBeginn; ende = anteilEnde; leistung = grund; break;
    case 2: start = zweitBeginn; ende = zweitEnde; leistung = grund; break;
    case 3: start = restBeginn; ende = restEnde; leistung = halb; break;
    case 4: case 5: case 6: start = anteilBeginn; ende = anteilEnde; leistung = drittel; break;
    case 7: start = restBeginn; ende = restEnde; leistung = halb; break;
    case 8: case 9: case 10: start = zweitBeginn; ende = zweitEnde; leistung = drittel; break;
    case 11: case 12: case 13: start = restBeginn; ende = restEnde; leistung = drittel; break;
    default: return;
    }
    // Only the stages on the F1 share of an unsplit main window are shifted. The customer value is
    // read only then, so a null there does no harm to other stages; 30 minutes become 30 / 1440 of
    // a day.
    if ((stufe == 1 || stufe == 4 || stufe == 5 || stufe == 6) && !geteilt && gF3S)
        kt.gSchaltversatz = kundenViertelStundenAbweichung(kt) / 1440.0;
}

void verteileNachSteuerung(Kundentag& kt, int32_t steuerung, float& energie, int16_t stufe, float& restVorwaerts,
                           float& restRueckwaerts) {
    // Checked before the narrowing to uint8_t, which would turn 257 into stage 1.
    if (stufe < 0 || stufe > 255) return;
    const auto s = static_cast<uint8_t>(stufe);
    // Equal start values make an unknown stage end at the start >= ende checks, with its energy
    // untouched.
    double start = 0, ende = 0;
    float leistung = 0;
    auto innen = [&] { return start >= kt.gLadezeiten[1][0] && ende <= kt.gLadezeiten[1][1]; };
    switch (steuerung) {
    case 1:
        gibLadeZeitraum(kt, "VW", s, start, ende, leistung, false);
        if (start >= ende) return;
        restVorwaerts = QAufteilenVorwaerts(kt, start + kt.gSchaltversatz, ende, energie, leistung);
        energie = restVorwaerts;
        return;
    case 2:
        gibLadeZeitraum(kt, "RW", s, start, ende, leistung, false);
        if (start >= ende) return;
        // Ranges inside the main window fill from their end; a second window outside it fills
        // forward even under backward control.
        if (innen())
            restVorwaerts = QAufteilenRueckwaerts(kt, start, ende - kt.gSchaltversatz, energie, leistung);
        else
            restVorwaerts = QAufteilenVorwaerts(kt, start, ende - kt.gSchaltversatz, energie, leistung);
        energie = restVorwaerts;
        return;
    case 3: {
        restVorwaerts = 0;
        restRueckwaerts = 0;
        const float eingang = energie;
        gibLadeZeitraum(kt, "VW", s, start, ende, leistung, true);
        if (start >= ende) return;
        // Each half of the main window gets half of the input, and the two remainders are added up
        // as the energy left over.
        if (innen()) {
            restVorwaerts = QAufteilenVorwaerts(kt, start, ende, static_cast<float>(eingang * 0.5), leistung);
            gibLadeZeitraum(kt, "RW", s, start, ende, leistung, true);
            if (innen())
                restRueckwaerts = QAufteilenRueckwaerts(kt, start, ende, static_cast<float>(eingang * 0.5), leistung);
        } else {
            // The second window is not halved and has the same range in both directions, so
            // forward filling gets the whole input.
            restVorwaerts = QAufteilenVorwaerts(kt, start + kt.gSchaltversatz, ende, eingang, leistung);
            gibLadeZeitraum(kt, "RW", s, start, ende, leistung, true);
            if (innen())
                restRueckwaerts = QAufteilenRueckwaerts(kt, start, ende, static_cast<float>(eingang * 0.5), leistung);
        }
        energie = restVorwaerts + restRueckwaerts;
        return;
    }
    default:
        return;
    }
}

float verteileStufen(Kundentag& kt, int32_t steuerung, float energie, std::initializer_list<int16_t> stufen) {
    for (int16_t st : stufen) {
        // Written as a negation so that a NaN also ends the loop.
        if (!(energie > 0)) break;
        float vw = 0, rw = 0;
        verteileNachSteuerung(kt, steuerung, energie, st, vw, rw);
    }
    return energie;
}

float verteileAlleStufen(Kundentag& kt, int32_t steuerung, float energie) {
    return verteileStufen(kt, steuerung, energie, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
}

void setzeSchaltflanke(Kundentag& kt, int16_t flanke, double a, double z) {
    if (a == 0 && z == 0) return;
    clsHeizung& h = hauptheizung(kt);
    const bool ein = flanke < 0;
    int w = gF4Viertelstunden;
    const int f = ein ? static_cast<int>(konv::fix(a * 96)) : letzteViertelstunde(z);

    // Walk from the window edge over empty quarters to the load edge.
    int leer = 0;
    // e moves inwards from the window edge to the first quarter with load; leer counts the empty
    // quarters passed, which is the room the flank has outside the load.
    int e = f;
    for (;;) {
        if (!clsHeizung::istViertelstunde(e)) {
            fuellung::meldeUebersprungen("die Schaltflanke bei Viertelstunde " + std::to_string(e) +
                                         " liegt außerhalb des Prognosetages und des Folgemorgens");
            return;
        }
        if (h.getfPviertelH(static_cast<int16_t>(e)) != 0) break;
        const double qs = e / 96.0;
        // No load was met before the last hour at the opposite edge, so there is nothing to slope.
        if (ein ? qs >= z - kStunde : qs <= a + kStunde) return;
        ++leer;
        e += ein ? 1 : -1;
    }
    // Half of the flank lies in empty quarters, so the width is halved until they suffice: with w
    // = 8 and leer = 3 it becomes 4, with leer = 1 the edge stays as it is.
    while (leer < w / 2.0) {
        w = konv::zuByte(w / 2.0);
        if (w < 4) return;
    }
    const int halb = w / 2;
    const int erste = ein ? e - halb : e - halb + 1;
    const int letzte = ein ? e + halb - 1 : e + halb;
    // Checked before the first write, so a flank that does not fit leaves the load unchanged.
    if (!clsHeizung::istViertelstunde(erste) || !clsHeizung::istViertelstunde(letzte)) {
        fuellung::meldeUebersprungen("die Schaltflanke reicht über den Prognosetag und den Folgemorgen hinaus");
        return;
    }
    float summe = 0;
    for (int k = 0; k < halb; ++k) summe += h.getfPviertelH(static_cast<int16_t>(ein ? e + k : e - k));
    const float mittel = summe / static_cast<float>(halb);
    // With an even w the energy is kept. For a switch-on edge at e = 20, w = 4 and loads 4 and 6
    // in quarters 20 and 21, the mean is 5 and the step 1; quarters 21 down to 18 get 4, 3, 2 and
    // 1, again 10 in total.
    const float schritt = mittel / static_cast<float>(w + 1);
    for (int k = 1; k <= w; ++k) {
        const int n = ein ? e + halb - k : e - halb + k;
        h.setfPviertelH(static_cast<int16_t>(n), mittel - static_cast<float>(k) * schritt);
    }
}

void setzeSchaltflanken(Kundentag& kt, int32_t steuerung) {
    const int letzte = konv::zuByte(hauptheizung(kt).IndexOfLastLoadTime());
    const int nF = static_cast<int>(konv::fix(kt.gLadezeiten[0][0]));
    for (int i = 3; i <= letzte && i < kLadezeitenZeilen; ++i) {
        const double a = kt.gLadezeiten[static_cast<size_t>(i)][0];
        const double z = kt.gLadezeiten[static_cast<size_t>(i)][1];
        // Under split control each half is treated as a window of its own, so the search for
        // either edge stops short of the midpoint.
        if (steuerung == 3 && i <= nF) {
            const double mitte = a + (z - a) * 0.5;
            setzeSchaltflanke(kt, static_cast<int16_t>(i), mitte, z);
            setzeSchaltflanke(kt, -1, a, mitte);
        } else {
            setzeSchaltflanke(kt, static_cast<int16_t>(i), a, z);
            setzeSchaltflanke(kt, -1, a, z);
        }
    }
}

void verteileDauerbetrieb(Kundentag& kt, double tag) {
    // The day before is needed because its windows may run past midnight into this day.
    Ladezeiten vortag{};
    const bool ok = Excelarbeit::ermittleLadezeiten(kt.gKundenzeile[kunde::Lademodell].alsLong(), tag - 1, vortag,
                                                     kt.gKundenzeile[kunde::Wetterbezug].alsLong());
    if (!ok) {
        kt.gPrognoseOK = false;
        vortag = Ladezeiten{};
    }
    verteileDauerbetrieb(kt, vortag);
}

void verteileDauerbetrieb(Kundentag& kt, const Ladezeiten& vortag) {
    clsHeizung& h = hauptheizung(kt);
    // Marks instead of a list of ranges, so a quarter released by several windows counts once.
    std::array<bool, kViertelstundenTag> markiert{};
    auto markiere = [&](int von, int bis) {
        for (int n = std::max(von, 0); n <= std::min(bis, kViertelstundenTag - 1); ++n)
            markiert[static_cast<size_t>(n)] = true;
    };
    const int letzte = h.IndexOfLastLoadTime();
    for (int i = 3; i <= letzte && i < kLadezeitenZeilen; ++i) {
        const double b = vortag[static_cast<size_t>(i)][0];
        const double z = vortag[static_cast<size_t>(i)][1];
        // Only the part after midnight belongs to this day: a window from 0.9 to 1.25 marks
        // quarters 0 to 23, one from 1.125 to 1.25 marks 12 to 23.
        if (z > 1) {
            const int ende = letzteViertelstunde(z) - 96;
            if (b < 1) markiere(0, ende);
            else markiere(static_cast<int>(konv::fix(b * 96)) - 96, ende);
        }
    }
    for (int i = 3; i <= letzte && i < kLadezeitenZeilen; ++i) {
        const double b = kt.gLadezeiten[static_cast<size_t>(i)][0];
        const double z = kt.gLadezeiten[static_cast<size_t>(i)][1];
        // A window crossing midnight is cut at the last quarter of the day, and one starting at 1
        // or later marks nothing.
        if (z <= 1) markiere(static_cast<int>(konv::fix(b * 96)), letzteViertelstunde(z));
        else if (b < 1) markiere(static_cast<int>(konv::fix(b * 96)), kViertelstundenTag - 1);
    }
    // Each share is value x F6 / 100 in single precision, multiplied first
    // and then divided, so the stored digits do not depend on a rounded
    // percentage factor.
    const float f6 = gF6;
    float pool = 0;
    int anzahl = 0;
    for (int n = 0; n < kViertelstundenTag; ++n) {
        if (!markiert[static_cast<size_t>(n)]) continue;
        pool += h.getfPviertelH(static_cast<int16_t>(n)) * f6 / 100;
        ++anzahl;
    }
    // Without a released quarter there is nothing to spread, and the division below would be by
    // zero.
    if (anzahl == 0) return;
    const float je = pool / static_cast<float>(anzahl);
    // A second pass, since the share per quarter is known only once the pool is complete. With F6
    // = 20 and loads 10, 0, 5 and 5 the pool is 4 and the share 1, giving 9, 1, 5 and 5: the sum
    // stays 20.
    for (int n = 0; n < kViertelstundenTag; ++n) {
        if (!markiert[static_cast<size_t>(n)]) continue;
        const float v = h.getfPviertelH(static_cast<int16_t>(n));
        h.setfPviertelH(static_cast<int16_t>(n), v - v * f6 / 100 + je);
    }
}

} // namespace tembra
