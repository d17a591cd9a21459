/*
 * Checks how the span between two times, given as fractions of a day, is counted in whole seconds
 * and minutes.
 */
#include "platform/core/Konvertierung.h"

#include <gtest/gtest.h>

using namespace tembra::konv;

// Both ends are cut to the minute before subtracting, so 22:05:30 to 22:15 is 570 seconds but 10
// minutes. An end at 22:14:59.6 first rounds to 22:15:00 and counts 15.
TEST(Zeitzaehlung, SekundenUndMinuten) {
    const double min = 1.0 / 1440, sek = 1.0 / 86400;
    struct Fall { double von, bis; long long sekunden, minuten; };
    const Fall faelle[] = {
        {22.0 / 24, 22.0 / 24 + 15 * min, 900, 15},
        // cut to the minute after rounding to the second
        {22.0 / 24 + 5 * min + 30 * sek, 22.0 / 24 + 15 * min, 570, 10},
        {22.0 / 24, 22.0 / 24 + 14 * min + 59.6 * sek, 900, 15},
        {22.0 / 24, 22.0 / 24 + 14 * min + 59.4 * sek, 899, 14},
        {1.25, 1.0, -21600, -360},
        {0.0, 30 * sek, 30, 0},
        {-30 * sek, 30 * sek, 60, 1},
        {88.0 / 96, 88.0 / 96, 0, 0},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(sekundenDifferenz(f.von, f.bis), f.sekunden) << f.von << " " << f.bis;
        EXPECT_EQ(minutenDifferenz(f.von, f.bis), f.minuten) << f.von << " " << f.bis;
    }
    EXPECT_EQ(ganzeSekunden(1.25), 108000);
}
