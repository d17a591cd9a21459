#include "engine/Motorzustand.h"

namespace tembra {

Kundenzeile gKundenzeile{};
Ladezeiten gLadezeiten{};
int32_t gSpeicherLeistung = 0;
float gDirektLeistung = 0;
float gDirektLAbges = 0;
float gQhd = 0;
float gQhdZHz = 0;
uint8_t gFaktorF1 = 0;
uint8_t gFaktorF2 = 0;
double gSchaltversatz = 0;
std::shared_ptr<clsSpeicherheizung> gSpeicherheizung;
std::shared_ptr<clsDirektheizung> gDirektheizung;
std::shared_ptr<clsWärmepumpe> gWaermepumpe;
std::shared_ptr<clsWärmepumpe> gWaermepumpeZHz;
std::shared_ptr<clsHeizung> gHeizung1;
std::shared_ptr<clsHeizung> gHeizung2;
bool gPrognoseOK = true;
double gTagAbsenkZBeginn = 22.0 / 24;
double gTagAbsenkZEnde = 1.25;
uint8_t gTagSpKapZeit = 5;

void setzeMotorzustandZurueck() {
    gKundenzeile = Kundenzeile{};
    gLadezeiten = Ladezeiten{};
    gSpeicherLeistung = 0;
    gDirektLeistung = 0;
    gDirektLAbges = 0;
    gQhd = 0;
    gQhdZHz = 0;
    gFaktorF1 = 0;
    gFaktorF2 = 0;
    gSchaltversatz = 0;
    gHeizung1.reset();
    gHeizung2.reset();
    gSpeicherheizung.reset();
    gDirektheizung.reset();
    gWaermepumpe.reset();
    gWaermepumpeZHz.reset();
    gPrognoseOK = true;
    gTagAbsenkZBeginn = 22.0 / 24;
    gTagAbsenkZEnde = 1.25;
    gTagSpKapZeit = 5;
}

} // namespace tembra
