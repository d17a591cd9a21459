/*
 * Checks the arithmetic and the window state of the progress displays. Both bars run to 32767 but
 * advance differently: Fortschritt rounds its value after every step, whereas PrognoseFortschritt
 * keeps the exact position and rounds only what it reports. The later tests cover the cancel
 * button with its callback, the list of import lines, and the windows that the installed Dialoge
 * object holds and unloads.
 */
#include "platform/ui/Dialoge.h"
#include "platform/ui/SkriptDialoge.h"

#include <gtest/gtest.h>

using namespace tembra::ui;

namespace {

// A step is 32767 / 3 = 10922.33 and the fraction is lost each time, so three steps reach 32766
// and not the maximum.
TEST(Fortschritt, EachStepIsRoundedOnItsOwn) {
    Fortschritt f;
    f.initialize(3);
    std::vector<int32_t> werte;
    for (int i = 0; i < 3; ++i) {
        f.MakeAStep();
        werte.push_back(f.wert());
    }
    EXPECT_EQ(werte, (std::vector<int32_t>{10922, 21844, 32766}));
    f.MakeAStep(); // beyond the end: the maximum
    EXPECT_EQ(f.wert(), 32767);
}

// A count of zero gives no step size, so the call leaves both step and value as they were.
TEST(Fortschritt, InitializeZeroChangesNothing) {
    Fortschritt f;
    f.initialize(4);
    f.MakeAStep();
    const float schritt = f.schritt();
    const int32_t wert = f.wert();
    f.initialize(0);
    EXPECT_EQ(f.schritt(), schritt);
    EXPECT_EQ(f.wert(), wert);
}

// A step of 0.32767 is rounded back to 0 each time, so the bar never leaves its start however many
// steps follow.
TEST(Fortschritt, ManyStepsDoNotMoveThePlainBar) {
    Fortschritt f;
    f.initialize(100000);
    for (int i = 0; i < 1000; ++i) f.MakeAStep();
    EXPECT_EQ(f.wert(), 0);
}

TEST(Fortschritt, DirectRangeAndValueAreClamped) {
    Fortschritt f;
    f.setzeBereich(0, 10);
    f.setzeWert(12);
    EXPECT_EQ(f.wert(), 10);
    f.setzeWert(-1);
    EXPECT_EQ(f.wert(), 0);
    EXPECT_EQ(f.text(), Fortschritt::kDesignText);
}

// Counts of one or less make the first step fill the bar, and further steps stay at the maximum.
TEST(PrognoseFortschritt, ZeroAndOneStepFillTheBar) {
    for (double m : {0.0, 1.0, -5.0}) {
        PrognoseFortschritt p;
        p.initiereBalken(m);
        p.einSchritt();
        EXPECT_EQ(p.wert(), 32767) << m;
        p.einSchritt();
        EXPECT_EQ(p.wert(), 32767) << m;
    }
}

TEST(PrognoseFortschritt, ManySmallStepsMoveGradually) {
    PrognoseFortschritt p;
    p.initiereBalken(100000);
    for (int i = 0; i < 50000; ++i) p.einSchritt();
    // float accumulation: near the half, and clearly moved
    EXPECT_NEAR(p.wert(), 16384, 200);
    // 110000 steps in all, well past the announced 100000, so the end is reached in spite of the
    // float error.
    for (int i = 0; i < 60000; ++i) p.einSchritt();
    EXPECT_EQ(p.wert(), 32767);
}

TEST(PrognoseFortschritt, RoundsHalfToEven) {
    PrognoseFortschritt p;
    p.initiereBalken(32767.0 / 2.5); // increment 2.5
    p.einSchritt();
    EXPECT_EQ(p.wert(), 2);  // 2.5 -> 2
    p.einSchritt();
    // The sum runs on from 2.5 and not from the reported 2, which would have given 4.5 here.
    EXPECT_EQ(p.wert(), 5);
    p.einSchritt();
    EXPECT_EQ(p.wert(), 8);  // 7.5 -> 8
}

// Clicking cancel hides the button, shrinks the window, changes the text, sets the request flag
// and runs the installed callback.
TEST(PrognoseFortschritt, CancelClickSetsStateAndRunsCallback) {
    int status = 0;
    setzePrognoseAbbruch([&] { status = -1; });
    PrognoseFortschritt p;
    EXPECT_EQ(p.hoeheTwips(), 720);
    EXPECT_FALSE(p.abbrechenSichtbar());
    p.show_withCancelButton();
    EXPECT_EQ(p.hoeheTwips(), 1275);
    EXPECT_TRUE(p.abbrechenSichtbar());
    EXPECT_TRUE(p.sichtbar());
    p.cmdCancel_Click();
    EXPECT_EQ(p.hoeheTwips(), 810);
    EXPECT_FALSE(p.abbrechenSichtbar());
    EXPECT_EQ(p.text(), "Prognose wird abgebrochen!");
    EXPECT_TRUE(p.abbruchAngefordert());
    EXPECT_EQ(status, -1);
    // The callback refers to the local status, so it has to be removed before the test returns.
    setzePrognoseAbbruch(nullptr);
}

TEST(Importstatus, NewestLineOnTop) {
    Importstatus s;
    for (const char* t : {"A", "B", "C"}) s.meldeImport(t);
    EXPECT_EQ(s.zeile(0), "C");
    EXPECT_EQ(s.zeile(1), "B");
    EXPECT_EQ(s.zeile(2), "A");
    s.meldeImport("D");
    EXPECT_EQ(s.zeile(0), "D");
    // Each new line pushes the others down by one; A has left the three lines looked at.
    EXPECT_EQ(s.zeile(2), "B");
}

TEST(Fenster, UnloadGivesDesignStateOnNextLoad) {
    SkriptDialoge s;
    DialogeWaechter w(s);
    frmPrognoseFortschritt().show_withCancelButton();
    frmPrognoseFortschritt().cmdCancel_Click();
    EXPECT_TRUE(s.prognoseFortschrittGeladen());
    s.entladePrognoseFortschritt();
    // Ask this before the next frmPrognoseFortschritt() call, which brings the window back in its
    // design state.
    EXPECT_FALSE(s.prognoseFortschrittGeladen());
    EXPECT_EQ(frmPrognoseFortschritt().hoeheTwips(), 720);
    EXPECT_FALSE(frmPrognoseFortschritt().abbruchAngefordert());
    EXPECT_EQ(frmPrognoseFortschritt().text(), "Prognose wird ausgeführt. Bitte warten.");
    // The shared plain window and a new instance are different objects.
    auto neu = s.neuerFortschritt();
    EXPECT_NE(neu.get(), &frmFortschritt());
}

} // namespace
