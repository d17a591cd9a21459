/*
 * Pins down how numbers, dates and texts are converted in tembra::konv. Most tests send a table of
 * inputs through one or more functions and print the input when a row fails. Parsing comes in two
 * kinds: fuehrendeZahl takes what it can and falls back to 0, while the lese functions return an
 * empty optional for text they reject. The integer conversions throw a Fehler, whose number tells
 * a value out of range (6) from a text that is no number (13).
 */
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

using namespace tembra;
using namespace tembra::konv;

// Blanks between digits are skipped, so " 1 2 3" is 123. Reading stops at the first character that
// does not fit: the second point in "1.2.3", the comma in "12,5", or an exponent without digits,
// so "2e" is 2.
TEST(Konvertierung, FuehrendeZahl) {
    struct Fall { const char* text; double wert; };
    const Fall faelle[] = {
        {"12abc", 12}, {" 1 2 3", 123}, {"a1", 0}, {"", 0}, {"-3.5x", -3.5},
        {"1.2.3", 1.2}, {"2e3", 2000}, {"2e", 2}, {"+7", 7}, {".5", 0.5}, {"12,5", 12},
    };
    for (const auto& f : faelle) EXPECT_DOUBLE_EQ(fuehrendeZahl(f.text), f.wert) << f.text;
}

TEST(Konvertierung, RundenUndAbschneiden) {
    struct Fall { double x, halbGerade, wegVonNull, fixWert, intWert; };
    const Fall faelle[] = {
        {12.5, 12, 13, 12, 12}, {13.5, 14, 14, 13, 13}, {26.5, 26, 27, 26, 26}, {-2.5, -2, -3, -2, -3},
        {-2.7, -3, -3, -2, -3}, {0.49999, 0, 0, 0, 0}, {2.6, 3, 3, 2, 2}, {-0.5, -0.0, -1, -0.0, -1},
        {0.0, 0, 0, 0, 0}, {-0.4, -0.0, -0.0, -0.0, -1},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(rundeHalbGerade(f.x), f.halbGerade) << f.x;
        EXPECT_EQ(rundeHalbWegVonNull(f.x), f.wegVonNull) << f.x;
        EXPECT_EQ(fix(f.x), f.fixWert) << f.x;
        EXPECT_EQ(intAb(f.x), f.intWert) << f.x;
    }
    // 2.25 is an exact tie and goes to the even digit 2; in 2.35 the digit 3 is odd, so the result
    // is 2.4.
    EXPECT_DOUBLE_EQ(rundeHalbGerade(2.25, 1), 2.2);
    EXPECT_DOUBLE_EQ(rundeHalbGerade(2.35, 1), 2.4);
}

// Half-to-even rounding agrees with the processor's round-to-nearest on
// every kind of value (ties, near-ties, large, tiny, signed zeros, infinities)
// and stays so whatever rounding mode is set.
TEST(Konvertierung, HalbGeradeWieRundungZumNaechsten) {
    // 4503599627370495.5 is the largest tie a double can hold, since from 2^52 on doubles have no
    // fraction.
    std::vector<double> werte = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 1e-300, -1e-300, 4.5e15 + 0.5,
                                 4503599627370495.5, -4503599627370495.5, 9007199254740993.0, 1e300,
                                 std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), std::nextafter(-2.5, 0.0),
                                 HUGE_VAL, -HUGE_VAL};
    for (int i = -2000; i <= 2000; ++i) {
        werte.push_back(i / 4.0);
        werte.push_back(i * 0.1);
        // The direct neighbours of each tie must go to the nearer integer, which adding 0.5 and
        // cutting can get wrong.
        werte.push_back(std::nextafter(i + 0.5, 1e9));
        werte.push_back(std::nextafter(i + 0.5, -1e9));
    }
    std::vector<double> erwartet;
    // nearbyint follows the rounding mode in force, so the expected values must be computed before
    // the loop below changes it.
    for (double x : werte) erwartet.push_back(std::nearbyint(x));
    for (int modus : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(modus);
        for (size_t i = 0; i < werte.size(); ++i) {
            const double r = rundeHalbGerade(werte[i]);
            EXPECT_EQ(r, erwartet[i]) << werte[i] << " mode " << modus;
            // The sign is compared separately because -0.0 == 0.0: -0.25 must give -0.0.
            EXPECT_EQ(std::signbit(r), std::signbit(erwartet[i])) << werte[i];
        }
        std::fesetround(FE_TONEAREST);
    }
    // NaN is unequal even to itself, so it cannot go through the table.
    EXPECT_TRUE(std::isnan(rundeHalbGerade(std::nan(""))));
}

TEST(Konvertierung, GanzzahlBereiche) {
    EXPECT_EQ(zuInt16(32767.4), 32767);
    EXPECT_EQ(zuInt16(-32768.0), -32768);
    EXPECT_EQ(zuByte(254.5), 254);
    EXPECT_EQ(zuByte(255.4), 255);
    EXPECT_EQ(zuInt16("12,5"), 12);
    for (double x : {32767.5, -32769.0, std::nan("")}) {
        try { zuInt16(x); FAIL() << x; } catch (const Fehler& e) { EXPECT_EQ(e.nummer(), 6); }
    }
    for (double x : {-0.6, 255.5, 300.0}) {
        try { zuByte(x); FAIL() << x; } catch (const Fehler& e) { EXPECT_EQ(e.nummer(), 6); }
    }
    try { zuInt16("abc"); FAIL(); } catch (const Fehler& e) { EXPECT_EQ(e.nummer(), 13); }
}

// Points are dropped as thousands separators wherever they stand, so "12.5" reads as 125. Unlike
// in fuehrendeZahl, trailing letters or a second comma make the whole text invalid.
TEST(Konvertierung, DeutscheZahlen) {
    struct Fall { const char* text; bool ok; double wert; };
    const Fall faelle[] = {
        {"12,5", true, 12.5}, {"1.234,5", true, 1234.5}, {" -3 ", true, -3}, {"1,5E+03", true, 1500},
        {"12.5", true, 125}, {"", false, 0}, {"abc", false, 0}, {"1,2,3", false, 0}, {"12a", false, 0},
        {",5", true, 0.5}, {"-", false, 0},
    };
    for (const auto& f : faelle) {
        auto z = leseZahl(f.text);
        EXPECT_EQ(z.has_value(), f.ok) << f.text;
        if (f.ok && z) { EXPECT_DOUBLE_EQ(*z, f.wert) << f.text; }
    }
    EXPECT_EQ(lesePunktZahl("12.5"), 12.5);
    EXPECT_FALSE(lesePunktZahl("12,5"));
    EXPECT_FALSE(lesePunktZahl("0x10"));
}

// stellen counts significant digits, not decimals. A number with more integer digits than that
// switches to the exponent form: 12345678 with 7 digits is rounded to 1,234568E+07, while 1234567
// still fits. On the small side 0.0001 stays plain and 0.00001 becomes 1E-05.
TEST(Konvertierung, ZahlZuText) {
    struct Fall { double x; int stellen; char dez; const char* text; };
    const Fall faelle[] = {
        {1.5, 7, ',', "1,5"}, {1.5, 7, '.', "1.5"}, {0, 7, ',', "0"}, {-0.25, 7, ',', "-0,25"},
        {12345678, 7, ',', "1,234568E+07"}, {10000000, 7, ',', "1E+07"}, {1234567, 7, ',', "1234567"},
        {0.0001, 7, ',', "0,0001"}, {0.00001, 7, ',', "1E-05"},
        {46000.5, 15, '.', "46000.5"}, {1.0 / 3.0, 15, '.', "0.333333333333333"},
    };
    for (const auto& f : faelle) EXPECT_EQ(zahlZuText(f.x, f.stellen, f.dez), f.text) << f.x;
    EXPECT_EQ(singleZuText(0.1f), "0,1");
    EXPECT_EQ(singleZuText(7.142853f, '.'), "7.142853");
}

TEST(Konvertierung, Daten) {
    EXPECT_EQ(tagNummer(1899, 12, 30), 0);
    EXPECT_EQ(tagNummer(1900, 1, 1), 2);
    EXPECT_EQ(tagNummer(2000, 1, 1), 36526);
    EXPECT_EQ(tagNummer(2024, 2, 29), 45351);
    // A month or day outside its range rolls over: month 13 is the next January, and day 0 the
    // last day of the month before.
    EXPECT_EQ(tagNummer(2024, 13, 1), tagNummer(2025, 1, 1));
    EXPECT_EQ(tagNummer(2024, 3, 0), tagNummer(2024, 2, 29));
    // The fraction is the time of day: 0.75 of 24 hours is 18:00.
    Datum d = zerlege(45351.75);
    EXPECT_EQ(d.jahr, 2024); EXPECT_EQ(d.monat, 2); EXPECT_EQ(d.tag, 29);
    EXPECT_EQ(d.stunde, 18); EXPECT_EQ(d.minute, 0);
    EXPECT_EQ(wochentag(tagNummer(2026, 12, 21)), 2); // Monday
    EXPECT_EQ(wochentag(tagNummer(2026, 12, 20)), 1); // Sunday
    EXPECT_EQ(datumText(36526), "01.01.2000");
    EXPECT_EQ(zeitText(0.25 + 1.0 / 86400), "06:00:01");
    EXPECT_EQ(datumZeitText(36526.5), "01.01.2000 12:00:00");
    EXPECT_EQ(langesDatum(tagNummer(2026, 12, 21)), "Montag, 21. Dezember 2026");
}

// Dates that do not exist are rejected here, not rolled over as in tagNummer. Two-digit years fall
// in both centuries: 99 is read as 1999 and 05 as 2005.
TEST(Konvertierung, DeutscheDatenUndZeiten) {
    struct Fall { const char* text; bool ok; double wert; };
    const Fall faelle[] = {
        {"01.01.2000", true, 36526}, {"1.1.2000", true, 36526}, {"29.02.2023", false, 0},
        {"31.04.2024", false, 0}, {"01.01.99", true, 36161}, {"01.01.05", true, 38353},
        {"2000-01-01", false, 0}, {"01.01.2000 12:00", true, 36526.5}, {"01.13.2000", false, 0},
        {"", false, 0},
    };
    for (const auto& f : faelle) {
        auto z = leseDatum(f.text);
        EXPECT_EQ(z.has_value(), f.ok) << f.text;
        if (f.ok && z) { EXPECT_DOUBLE_EQ(*z, f.wert) << f.text; }
    }
    EXPECT_DOUBLE_EQ(*leseZeit("06:00"), 0.25);
    // 24:00:00 is accepted as the end of the day and gives a full day, 1.0.
    EXPECT_DOUBLE_EQ(*leseZeit("24:00:00"), 1.0);
    EXPECT_FALSE(leseZeit("25:00"));
    EXPECT_FALSE(leseZeit("12:60"));
}

TEST(Konvertierung, TexteOhneFall) {
    EXPECT_EQ(klein("ÄrGer ÜBER Öl"), "ärger über öl");
    EXPECT_EQ(gross("straße äöü"), "STRAßE ÄÖÜ");
    EXPECT_TRUE(gleichOhneFall("Kunden", "KUNDEN"));
    EXPECT_EQ(trimme("  a b \t"), "a b");
    // the comparison without copies says what the folded texts say
    const std::vector<std::pair<std::string, std::string>> paare = {
        {"Kunden", "KUNDEN"}, {"Kunden", "Kunde"}, {"Ärger", "äRGER"}, {"Ärger", "Arger"}, {"ÖL", "öl"},
        {"\xC3\x97", "\xC3\xB7"},  // × and ÷ are no pair of capital and small letter
        {"\xC3""A", "\xC3""a"},      // a letter after 0xC3 is not folded there
        {"x\xC3", "X\xC3"}, {"\xC3", "\xC3\x84"}, {"", ""}, {"a", ""}, {"[", "{"}, {"@", "`"},
    };
    // The expected value comes from klein, so a change to its folding must be matched in
    // gleichOhneFall. Pairs such as "[" and "{" lie 0x20 apart, as capital and small letters do,
    // but must stay different.
    for (const auto& [a, b] : paare) EXPECT_EQ(gleichOhneFall(a, b), klein(a) == klein(b)) << a << " / " << b;
}
