#pragma once
// Shared helpers of the engine tests.
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Motorzustand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tembra::test {

inline constexpr double kH = 1.0 / 24;  // one hour as day fraction

// Equal within one unit in the seventh significant digit.
inline ::testing::AssertionResult nah7(double ist, double soll) {
    // one unit of the seventh significant digit of the expected value
    const double tol = soll == 0 ? 1e-6 : std::pow(10.0, std::floor(std::log10(std::fabs(soll))) - 6) * 1.0000001;
    if (std::fabs(ist - soll) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ist << " statt " << soll;
}

// A fresh customer-day; settings and options back to their start values.
class MotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        setzeFormfaktorenZurueck();
        setzeProgrammzustandZurueck();
    }
    void TearDown() override {
        setzeFormfaktorenZurueck();
        setzeProgrammzustandZurueck();
    }
    void fenster(int zeile, double b, double e) { kt.gLadezeiten[static_cast<size_t>(zeile)] = {b, e}; }
    Kundentag kt;
    KundentagImGang imGang{kt};
};

} // namespace tembra::test
