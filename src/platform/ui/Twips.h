#pragma once
// Window sizes and positions are given in twips (1440 per inch); the screen
// counts pixels. At the usual 96 dots per inch a pixel is 15 twips.
#include <cmath>

namespace tembra::ui {

inline constexpr double kTwipsProZoll = 1440.0;
inline constexpr double kStandardTwipsProPixel = 15.0;

// Twips per pixel at the given dots per inch.
inline double twipsProPixel(double dpi) { return dpi > 0 ? kTwipsProZoll / dpi : kStandardTwipsProPixel; }

// Twips to whole pixels (rounded to the nearest pixel).
inline int twipsZuPixel(double twips, double tpp = kStandardTwipsProPixel) {
    return static_cast<int>(std::lround(twips / tpp));
}
inline double pixelZuTwips(double pixel, double tpp = kStandardTwipsProPixel) { return pixel * tpp; }

struct TwipsPunkt {
    double links = 0;
    double oben = 0;
};

// Top-left corner that centres a window of breite x hoehe in an inner area
// of innenBreite x innenHoehe (all in the same unit).
inline TwipsPunkt zentriere(double innenBreite, double innenHoehe, double breite, double hoehe) {
    return {innenBreite / 2 - breite / 2, innenHoehe / 2 - hoehe / 2};
}

} // namespace tembra::ui
