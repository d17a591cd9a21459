#include "engine/TagesHeizeVorhersagen.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Kundenwerte.h"
#include "engine/Motormeldung.h"
#include "engine/Temperaturen.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"

#include <cmath>
#include <exception>

namespace tembra::TagesHeizeVorhersagen {

namespace {

// A failure inside the computation: the day's energy is -1.
struct Abbruch {};

ExcelWrapper& wrapper() {
    if (!gExcelWrapper) throw Fehler(91, "Objektvariable nicht festgelegt", "TagesHeizeVorhersagen");
    return *gExcelWrapper;
}

float teile(float zaehler, float nenner) {
    if (nenner == 0) throw Fehler(11, "Division durch Null", "TagesHeizeVorhersagen");
    return zaehler / nenner;
}

void kapazitaetsMeldung(const Kundenzeile& kunde, double Datum) {
    meldeMotor("Der Kunde " + kunde[kunde::KID].alsTextOderLeer() + " hat am " + konv::datumText(Datum) +
               " die Kapazitätsgrenze seiner Heizung erreicht.");
}

} // namespace

double jahresKurve(int tagImJahr) {
    const double d = tagImJahr;
    return -1.3641e-12 * std::pow(d, 5) - 3.7929e-9 * std::pow(d, 4) + 3.5985e-6 * std::pow(d, 3) -
           0.00080696 * std::pow(d, 2) + 0.023806 * d + 5.43;
}

int tagImJahr(double datum) {
    const konv::Datum t = konv::zerlege(datum);
    return static_cast<int>(konv::fix(datum) - konv::tagNummer(t.jahr, 1, 1)) + 1;
}

float berechneTagesHeizenergie(uint8_t modell, const Kundenzeile& kunde, double Datum, double S, float& ZHz) {
    ZHz = 0;
    float Qhd = 0;
    try {
        float WW = 0;
        const float jahresbedarf = kunde[kunde::JahresHeizEBedarf].alsSingle();
        float K = jahresbedarf;
        const int d = tagImJahr(Datum);
        const int32_t typ = kunde[kunde::AnlagenTyp].alsLong();
        const float P = kunde[kunde::AnlagenLeistung].alsSingle();
        float Ps = 0, Pd = 0;
        const bool waermepumpe = typ > 5;

        if (typ == 5) {
            // The model's values apply to the customer-day only: copies.
            float lAbges = 0;
            uint8_t spKap = gGEHSpKapZeit;
            double ab = gAbsenkZBeginn, ae = gAbsenkZEnde;
            const float g = wrapper().gibDirektLeistung(kunde[kunde::Lademodell].alsLong(), lAbges, spKap, ab, ae);
            Ps = teile(P, g + 1);  // a ratio of -1 leaves no storage power
            Pd = P - Ps;
        } else if (waermepumpe) {
            if (typ >= 10 && typ <= 13) {
                WW = gWWB * K;
                K = K - WW;
            }
            if (typ == 7 || typ == 11) K = K * gWPQhMonoEn;
            else if (typ == 8 || typ == 12) K = K * gWPQhBivPar;
            else if (typ == 9 || typ == 13) K = K * gWPQhBivAlt;
        } else {
            Pd = 0;
            Ps = P;
        }
        const float WWBQhd = WW * 1000 / 365;

        switch (modell) {
        case 1: {
            const std::string antwort = ui::eingabe(
                "Wieviel kWh Heizenergie wird für " + kunde[kunde::Kundennummer].alsTextOderLeer() + ", " +
                    kunde[kunde::Vorname].alsTextOderLeer() + " " + kunde[kunde::Nachname].alsTextOderLeer() +
                    " am " + konv::datumText(Datum) + " benötigt?",
                "Tagesheizenergiebedarf");
            const auto zahl = konv::leseZahl(antwort);
            if (!zahl) throw Abbruch{};
            Qhd = static_cast<float>(*zahl);
            break;
        }
        case 2: {
            Qhd = static_cast<float>(jahresKurve(d) * K);
            Datenbankarbeit::schreibeLastPrognoseTM(0, Datum);
            if (!waermepumpe) {
                const double C = S * 24 * Ps;
                if (Qhd > C) {
                    Qhd = static_cast<float>(C);
                    kapazitaetsMeldung(kunde, Datum);
                }
            }
            if (WW > 0) Qhd = Qhd + WWBQhd;
            break;
        }
        case 3: {
            const std::string ort = Datenbankarbeit::gibOrtsTabelle(kunde[kunde::Wetterbezug].alsLong());
            const float T = Datenbankarbeit::ermittelnAequivalenzTemperatur(ort, Datum);
            if (T == kKeineTemperatur) return -1;
            const float m = teile(K * 1000, kunde[kunde::JVBWert].alsSingle());
            if (waermepumpe) {
                const float mg = teile(gCOPAbs - 1, 15 - gBivalenzTemp);
                auto g = [&](float t) { return (15 - t) * mg + 1; };
                const float c = jahresbedarf * 1000 * gWPWaKorrektur / 269;
                const float QNorm = 2 * m - c;
                if (T >= 20) {
                    Qhd = 0;
                } else if (T > 15) {
                    Qhd = 4 * QNorm - T * (QNorm / 5);
                } else {
                    Qhd = m * g(T) * (17 - T) - c;
                    if (T < gBivalenzTemp) {
                        // The heat pump's own energy below the bivalence
                        // temperature: the branch's value there, so that the
                        // day's energy has no jump.
                        const float QOber = m * g(gBivalenzTemp) * (17 - gBivalenzTemp) - c;
                        if (typ == 6 || typ == 10) {
                            ZHz = gCOP * m * (gBivalenzTemp - T);
                            Qhd = ZHz + QOber;
                        } else if (typ == 8 || typ == 12) {
                            Qhd = QOber;
                        } else if (typ == 9 || typ == 13) {
                            Qhd = 0;
                        }
                    }
                }
                Qhd = Qhd + WWBQhd;
            } else {
                const double D = wrapper().gibDirektLadedauer(kunde[kunde::Lademodell].alsLong());
                const double C = S * 24 * Ps + D * 24 * Pd;
                const float QNorm = 2 * m;
                if (T >= 20) {
                    Qhd = 0;
                } else if (T > 15) {
                    Qhd = 4 * QNorm - T * (QNorm / 5);
                } else {
                    Qhd = m * (17 - T);
                    if (Qhd > C) {
                        Qhd = static_cast<float>(C);
                        if (gOptionen.mnuOptLPG.Checked) {
                            if (std::fmod(konv::rundeHalbGerade(Datum), 2.0) == 1)
                                meldeMotor("Der Kunde " + kunde[kunde::KID].alsTextOderLeer() + " hat bei " +
                                           konv::singleZuText(pseudoTagTemperatur(Datum)) +
                                           "°C die Kapazitätsgrenze seiner Heizung erreicht.");
                        } else {
                            kapazitaetsMeldung(kunde, Datum);
                        }
                    }
                }
            }
            break;
        }
        default:
            meldeMotor(std::string("Ein unbekannter Typ der Tagesheizenergieprognose wurde angefordert.") +
                       " Prognose abgebrochen!");
            Qhd = -1;
            break;
        }
        if (std::isnan(Qhd) || std::isinf(Qhd)) throw Abbruch{};
    } catch (const Abbruch&) {
        Qhd = -1;
    } catch (const std::exception&) {
        Qhd = -1;
    }
    Datenbankarbeit::schreibeLastPrognoseQhd(Qhd, Datum, ZHz);
    return Qhd;
}

} // namespace tembra::TagesHeizeVorhersagen
