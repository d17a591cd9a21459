/*
 * Checks that one message writer at a time receives the lines and that installing another hands
 * back the previous one.
 */
#include "data/Meldungszeilen.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tembra;

TEST(Meldungen, SchreiberWirdEingesetztUndZurueckgegeben) {
    schreibeMeldung("ohne Schreiber geht die Zeile verloren");
    std::vector<std::string> a, b;
    auto alt = setzeMeldungsSchreiber([&](const std::string& z) { a.push_back(z); });
    EXPECT_FALSE(alt);
    schreibeMeldung("eins");
    auto vorher = setzeMeldungsSchreiber([&](const std::string& z) { b.push_back(z); });
    schreibeMeldung("zwei");
    setzeMeldungsSchreiber(vorher);
    schreibeMeldung("drei");
    // The writers hold references to a and b, so none may stay installed when the test ends.
    setzeMeldungsSchreiber({});
    schreibeMeldung("vier");
    EXPECT_EQ(a, (std::vector<std::string>{"eins", "drei"}));
    EXPECT_EQ(b, (std::vector<std::string>{"zwei"}));
}
