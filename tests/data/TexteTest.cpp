/*
 * Runs tables of sample texts through the character, name and date checks and through the comma
 * splitter, which work on plain strings and keep nothing between calls. Each failing row prints
 * its text, so a table entry can be found from the message. The splitter changes a list in place
 * whose first element holds the number of parts as text.
 */
#include "data/StringSplitter.h"
#include "data/TextKontrollieren.h"

#include <gtest/gtest.h>

using namespace tembra;
using Liste = std::vector<std::string>;

// A comma passes the second and third check, a minus just the third. The rows "1,a" and "-x" pin
// that a letter after such an accepted sign is not reported, while "a,1" is.
TEST(TextKontrollieren, Zeichenklassen) {
    struct Fall {
        const char* text;
        bool nichtZiffern, nichtZiffernOderKomma, nichtZahlzeichen;
    } faelle[] = {
        {"", false, false, false},      {"007", false, false, false},  {"0,5", true, false, false},
        {"1,5", true, false, false},    {"1,a", true, false, false},   {"a,1", true, true, true},
        {"-15", true, true, false},     {"1.5", true, true, true},     {"-x", true, true, false},
        {"x1", true, true, true},       {"12 ", true, true, true},     {"ä", true, true, true},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(TextKontrollieren::enthaeltNichtZiffern(f.text), f.nichtZiffern) << f.text;
        EXPECT_EQ(TextKontrollieren::enthaeltNichtZiffernOderKomma(f.text), f.nichtZiffernOderKomma) << f.text;
        EXPECT_EQ(TextKontrollieren::enthaeltNichtZahlzeichen(f.text), f.nichtZahlzeichen) << f.text;
    }
}

// A name starts with an ASCII letter, and one plus or minus may close it: "Wind-" passes, "Wind+-"
// and a lone "+" do not.
TEST(TextKontrollieren, Bezeichner) {
    struct Fall {
        const char* text;
        bool gueltig;
    } faelle[] = {
        {"TMittel", true}, {"Wind-", true},  {"Wind+", true},  {"Wind+-", false}, {"_Wind", false},
        {"2Tage", false},  {"Glätte", false}, {"+", false},    {"-", false},      {"", false},
        {"a", true},       {"A_1", true},    {"a-", true},     {"a b", false},    {"x'y", false},
        {"Ort_2+", true},  {"-a", false},    {"z9_", true},
    };
    for (const auto& f : faelle) EXPECT_EQ(TextKontrollieren::istGueltigerBezeichner(f.text), f.gueltig) << f.text;
}

TEST(TextKontrollieren, Datum) {
    EXPECT_TRUE(TextKontrollieren::istDatum("24.12.2000"));
    EXPECT_TRUE(TextKontrollieren::istDatum("1.2.03"));
    EXPECT_FALSE(TextKontrollieren::istDatum("30.02.2000"));
    EXPECT_FALSE(TextKontrollieren::istDatum("morgen"));
    EXPECT_FALSE(TextKontrollieren::istDatum(""));
}

// New parts go behind the old ones and an empty element closes the list: {"1", "a"} with "b,c"
// gives count 3. The texts "" and "T" set the count to -1 and leave the other elements alone.
TEST(StringSplitter, ZerlegeAnKomma) {
    struct Fall {
        Liste vorher;
        const char* text;
        Liste nachher;
    } faelle[] = {
        {{"0"}, "TMittel,Wind-", {"2", "TMittel", "Wind-", ""}},
        {{"1", "a"}, "b,c", {"3", "a", "b", "c", ""}},
        {{"0"}, "T", {"-1"}},
        {{"2", "x", "y", ""}, "", {"-1", "x", "y", ""}},
        {{"0"}, "a,,b", {"3", "a", "", "b", ""}},
        {{"0"}, " a , b", {"2", " a ", " b", ""}},
        {{"0"}, "ab", {"1", "ab", ""}},
        {{"0"}, ",,", {"3", "", "", "", ""}},
        {{}, "x,y", {"2", "x", "y", ""}},
    };
    for (const auto& f : faelle) {
        Liste l = f.vorher;
        StringSplitter::zerlegeAnKomma(f.text, l);
        EXPECT_EQ(l, f.nachher) << f.text;
    }
    // The count comes from the first element, not from the size of the list: five elements here
    // give 3.
    EXPECT_EQ(StringSplitter::anzahlTeile({"-1"}), -1);
    EXPECT_EQ(StringSplitter::anzahlTeile({"3", "a", "b", "c", ""}), 3);
}
