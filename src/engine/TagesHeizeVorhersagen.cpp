#include "engine/TagesHeizeVorhersagen.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Kundenwerte.h"
#include "engine/Motormeldung.h"
#include "engine/Datenbankarbeit.h"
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

namespace {

// What the heating's kind makes of the customer's year: the energy the
// models start from (K, without hot water), the hot water's day share, and
// the storage and direct parts of the power.
struct Anlagenwerte {
    float jahresbedarf = 0, K = 0, WW = 0, Ps = 0, Pd = 0;
    int32_t typ = 0;
    bool waermepumpe = false;
    float WWBQhd() const { return WW * 1000 / 365; }
};

Anlagenwerte anlagenwerte(const Kundenzeile& kunde) {
    Anlagenwerte w;
    w.jahresbedarf = kunde[kunde::JahresHeizEBedarf].alsSingle();
    w.K = w.jahresbedarf;
    w.typ = kunde[kunde::AnlagenTyp].alsLong();
    const float P = kunde[kunde::AnlagenLeistung].alsSingle();
    w.waermepumpe = w.typ > 5;
    if (w.typ == 5) {
        // The model's values apply to the customer-day only: copies.
        float lAbges = 0;
        uint8_t spKap = gGEHSpKapZeit;
        double ab = gAbsenkZBeginn, ae = gAbsenkZEnde;
        const float g = wrapper().gibDirektLeistung(kunde[kunde::Lademodell].alsLong(), lAbges, spKap, ab, ae);
        w.Ps = teile(P, g + 1); // a ratio of -1 leaves no storage power
        w.Pd = P - w.Ps;
    } else if (w.waermepumpe) {
        if (w.typ >= 10 && w.typ <= 13) {
            w.WW = gWWB * w.K;
            w.K = w.K - w.WW;
        }
        if (w.typ == 7 || w.typ == 11) w.K = w.K * gWPQhMonoEn;
        else if (w.typ == 8 || w.typ == 12) w.K = w.K * gWPQhBivPar;
        else if (w.typ == 9 || w.typ == 13) w.K = w.K * gWPQhBivAlt;
    } else {
        w.Pd = 0;
        w.Ps = P;
    }
    return w;
}

// Model 1: the user is asked for the day's energy.
float gefragteEnergie(const Kundenzeile& kunde, double Datum) {
    const std::string antwort = ui::eingabe(
        "Wieviel kWh Heizenergie wird für " + kunde[kunde::Kundennummer].alsTextOderLeer() + ", " +
            kunde[kunde::Vorname].alsTextOderLeer() + " " + kunde[kunde::Nachname].alsTextOderLeer() + " am " +
            konv::datumText(Datum) + " benötigt?",
        "Tagesheizenergiebedarf");
    const auto zahl = konv::leseZahl(antwort);
    if (!zahl) throw Abbruch{};
    return static_cast<float>(*zahl);
}

// Model 2: the year's curve, limited to what the storage can take.
float jahreskurvenEnergie(const Kundenzeile& kunde, const Anlagenwerte& w, double Datum, double S) {
    float Qhd = static_cast<float>(jahresKurve(tagImJahr(Datum)) * w.K);
    Datenbankarbeit::schreibeLastPrognoseTM(0, Datum);
    if (!w.waermepumpe) {
        const double C = S * 24 * w.Ps;
        if (Qhd > C) {
            Qhd = static_cast<float>(C);
            kapazitaetsMeldung(kunde, Datum);
        }
    }
    if (w.WW > 0) Qhd = Qhd + w.WWBQhd();
    return Qhd;
}

// Model 3 for a heat pump at the temperature T; ZHz gets the additional
// heater's part below the bivalence temperature.
float waermepumpenEnergie(const Anlagenwerte& w, float m, float T, float& ZHz) {
    const float mg = teile(gCOPAbs - 1, 15 - gBivalenzTemp);
    auto g = [&](float t) { return (15 - t) * mg + 1; };
    const float c = w.jahresbedarf * 1000 * gWPWaKorrektur / 269;
    const float QNorm = 2 * m - c;
    float Qhd = 0;
    if (T >= 20) {
        Qhd = 0;
    } else if (T > 15) {
        Qhd = 4 * QNorm - T * (QNorm / 5);
    } else {
        Qhd = m * g(T) * (17 - T) - c;
        if (T < gBivalenzTemp) {
            // The heat pump's own energy below the bivalence temperature: the
            // branch's value there, so that the day's energy has no jump.
            const float QOber = m * g(gBivalenzTemp) * (17 - gBivalenzTemp) - c;
            if (w.typ == 6 || w.typ == 10) {
                ZHz = gCOP * m * (gBivalenzTemp - T);
                Qhd = ZHz + QOber;
            } else if (w.typ == 8 || w.typ == 12) {
                Qhd = QOber;
            } else if (w.typ == 9 || w.typ == 13) {
                Qhd = 0;
            }
        }
    }
    return Qhd + w.WWBQhd();
}

// Model 3 for a storage or electric heating at the temperature T, limited
// to what storage and direct heating can take.
float speicherEnergie(const Kundenzeile& kunde, const Anlagenwerte& w, float m, float T, double Datum, double S) {
    const double D = wrapper().gibDirektLadedauer(kunde[kunde::Lademodell].alsLong());
    const double C = S * 24 * w.Ps + D * 24 * w.Pd;
    const float QNorm = 2 * m;
    if (T >= 20) return 0;
    if (T > 15) return 4 * QNorm - T * (QNorm / 5);
    float Qhd = m * (17 - T);
    if (Qhd <= C) return Qhd;
    Qhd = static_cast<float>(C);
    if (!gOptionen.mnuOptLPG.Checked) {
        kapazitaetsMeldung(kunde, Datum);
    } else if (std::fmod(konv::rundeHalbGerade(Datum), 2.0) == 1) {
        meldeMotor("Der Kunde " + kunde[kunde::KID].alsTextOderLeer() + " hat bei " +
                   konv::singleZuText(pseudoTagTemperatur(Datum)) + "°C die Kapazitätsgrenze seiner Heizung erreicht.");
    }
    return Qhd;
}

} // namespace

float berechneTagesHeizenergie(uint8_t modell, const Kundenzeile& kunde, double Datum, double S, float& ZHz) {
    ZHz = 0;
    float Qhd = 0;
    try {
        const Anlagenwerte w = anlagenwerte(kunde);
        switch (modell) {
        case 1: Qhd = gefragteEnergie(kunde, Datum); break;
        case 2: Qhd = jahreskurvenEnergie(kunde, w, Datum, S); break;
        case 3: {
            const std::string ort = Datenbankarbeit::gibOrtsTabelle(kunde[kunde::Wetterbezug].alsLong());
            const float T = Datenbankarbeit::ermittelnAequivalenzTemperatur(ort, Datum);
            // Without the temperature no value is recorded for the day.
            if (T == kKeineTemperatur) return -1;
            const float m = teile(w.K * 1000, kunde[kunde::JVBWert].alsSingle());
            Qhd = w.waermepumpe ? waermepumpenEnergie(w, m, T, ZHz) : speicherEnergie(kunde, w, m, T, Datum, S);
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
