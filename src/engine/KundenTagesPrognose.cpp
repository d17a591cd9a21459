#include "engine/KundenTagesPrognose.h"

#include "data/Formfaktoren.h"
#include "data/Meldungszeilen.h"
#include "data/Programmzustand.h"
#include "engine/Direktheizung.h"
#include "engine/Heizung.h"
#include "engine/Kundenwerte.h"
#include "engine/Ladestufen.h"
#include "engine/Lastverteilung.h"
#include "engine/TagesHeizeVorhersagen.h"
#include "engine/Datenbankarbeit.h"
#include "engine/Temperaturen.h"
#include "engine/Waermepumpe.h"
#include "loadmodels/Excelarbeit.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"

#include <cmath>
#include <memory>

namespace tembra::KundenTagesPrognose {

namespace {

int16_t letzteSpeicherZeile(const Ladezeiten& lz) {
    const double c = lz[0][0];
    const int nF = static_cast<int>(konv::fix(c));
    const int nZ = static_cast<int>(konv::rundeHalbGerade((c - nF) * 10));
    return static_cast<int16_t>(nF + nZ + 2);
}

// A controlled electric heating: the storage part and the direct part of
// its power, each with its windows.
bool legeGesteuerteElektroheizungAn(Kundentag& kt, const Modelltag& m, double p, int16_t letzteSpeicher) {
    kt.gDirektLAbges = m.direktLAbges;
    kt.gTagSpKapZeit = m.spKapZeit;
    kt.gTagAbsenkZBeginn = m.absenkBeginn;
    kt.gTagAbsenkZEnde = m.absenkEnde;
    kt.gDirektheizung = std::make_shared<clsDirektheizung>(kt.gLadezeiten);
    // A model ratio of -1 leaves no storage part to divide the power by:
    // the customer's day cannot be computed.
    const double speicher = konv::rundeHalbGerade(p / (m.g + 1));
    if (!std::isfinite(speicher) || std::fabs(speicher) > 2147483647.0) {
        schreibeMeldung("Fehler im Lademodell entdeckt, Prognose fehlerhaft!");
        return false;
    }
    kt.gSpeicherLeistung = static_cast<int32_t>(speicher);
    kt.gDirektLeistung = static_cast<float>(p - kt.gSpeicherLeistung);
    kt.gDirektheizung->Leistung(kt.gDirektLeistung);
    kt.gSpeicherheizung = std::make_shared<clsSpeicherheizung>();
    kt.gSpeicherheizung->Leistung(static_cast<float>(kt.gSpeicherLeistung));
    kt.gSpeicherheizung->IndexOfFirstLoadTime(3);
    kt.gSpeicherheizung->IndexOfLastLoadTime(letzteSpeicher);
    const int16_t e = static_cast<int16_t>(letzteSpeicher + 1);
    kt.gDirektheizung->IndexOfFirstLoadTime(static_cast<int16_t>(e + 1));
    int16_t letzte = e;
    for (int r = e + 1; r < kLadezeitenZeilen &&
                        kt.gLadezeiten[static_cast<size_t>(r)][0] < kt.gLadezeiten[static_cast<size_t>(r)][1];
         ++r)
        ++letzte;
    kt.gDirektheizung->IndexOfLastLoadTime(letzte);
    kt.gHeizung1 = kt.gSpeicherheizung;
    kt.gHeizung2 = kt.gDirektheizung;
    return true;
}

// A heat pump, with its additional heater for the types 6 and 10.
void legeWaermepumpeAn(Laufcache& cache, Kundentag& kt, const Anlage& a, double tag) {
    const float tm = cache.tagesmittel(a.oid, tag);
    kt.gWaermepumpe = std::make_shared<clsWaermepumpe>();
    bool zusatz = false;
    kt.gWaermepumpe->setLadezeiten(kt.gLadezeiten, zusatz);
    kt.gWaermepumpe->sngTm = tm;
    if (a.typ == 6 || a.typ == 10) {
        kt.gWaermepumpeZHz = std::make_shared<clsWaermepumpe>();
        bool z = true;
        kt.gWaermepumpeZHz->setLadezeiten(kt.gLadezeiten, z);
        kt.gWaermepumpeZHz->sngTm = tm;
        kt.gHeizung2 = kt.gWaermepumpeZHz;
    }
    kt.gHeizung1 = kt.gWaermepumpe;
}

} // namespace

Anlage anlageAus(const Kundenzeile& zeile) {
    Anlage a;
    a.typ = zeile[kunde::AnlagenTyp].istNull() ? 0 : zeile[kunde::AnlagenTyp].alsDouble();
    a.steuerung = zeile[kunde::AnlagenSteuerung].alsLong();
    a.mid = zeile[kunde::Lademodell].alsLong();
    a.oid = zeile[kunde::Wetterbezug].alsLong();
    a.typ5 = a.typ == 5;
    a.waermepumpe = a.typ > 5;
    return a;
}

bool legeHeizungenAn(Laufcache& cache, Kundentag& kt, const Anlage& a, const Modelltag& m, double tag) {
    // The lowering period and storage time of this customer-day.
    kt.gTagAbsenkZBeginn = gAbsenkZBeginn;
    kt.gTagAbsenkZEnde = gAbsenkZEnde;
    kt.gTagSpKapZeit = gGEHSpKapZeit;
    // 4. Storage power.
    const double p = konv::rundeHalbGerade(kt.gKundenzeile[kunde::AnlagenLeistung].alsDouble());
    kt.gSpeicherLeistung = konv::zuInt32(p);
    // 5. Heater objects.
    const int16_t letzteSpeicher = letzteSpeicherZeile(kt.gLadezeiten);
    if (a.typ5) return legeGesteuerteElektroheizungAn(kt, m, p, letzteSpeicher);
    if (a.waermepumpe) {
        legeWaermepumpeAn(cache, kt, a, tag);
        return true;
    }
    kt.gSpeicherheizung = std::make_shared<clsSpeicherheizung>();
    kt.gSpeicherheizung->Leistung(static_cast<float>(kt.gSpeicherLeistung));
    kt.gSpeicherheizung->IndexOfFirstLoadTime(3);
    kt.gSpeicherheizung->IndexOfLastLoadTime(letzteSpeicher);
    kt.gHeizung1 = kt.gSpeicherheizung;
    return true;
}

void setzeStartwerte(Laufcache& cache, Tagesspeicher& speicher, Kundentag& kt, int32_t kid, int32_t gid, double tag) {
    std::array<float, kViertelstundenTag> werte{};
    if (const Uebertrag* u = speicher.uebertrag(kid, gid, tag)) {
        std::copy(u->werte.begin(), u->werte.end(), werte.begin());
        kt.gSpeicherheizung->setzeTageswerte(werte);
        return;
    }
    // The row may be one of this day step (a customer twice in the list):
    // it is still in memory. Else it is the stored one.
    if (const OffeneZeile* z = speicher.offeneZeile(kid, gid, tag)) {
        for (size_t i = 0; i < 96; ++i) werte[i] = std::isnan(z->werte[i]) ? 0.0f : z->werte[i];
        kt.gSpeicherheizung->setzeTageswerte(werte);
        return;
    }
    speicher.warteAufTag(tag);
    db::Recordset rs = cache.leseZeile().query({db::Wert(kid), db::Wert(gid), db::Wert(tag)});
    if (rs.eof()) return;
    for (int i = 0; i < 96; ++i) werte[static_cast<size_t>(i)] = rs.isNull(i) ? 0.0f : rs.field(i).alsSingle();
    kt.gSpeicherheizung->setzeTageswerte(werte);
}

bool berechneHeizenergie(Kundentag& kt, const Anlage& a, double tag) {
    // 7. The day's heating energy.
    uint8_t modell = gibOptionTProg();
    if (modell == 0) modell = static_cast<uint8_t>(kt.gKundenzeile[kunde::StdPrognoseArt].alsLong());
    kt.gQhd = TagesHeizeVorhersagen::berechneTagesHeizenergie(modell, kt.gKundenzeile, tag, kt.gLadezeiten[0][1], kt.gQhdZHz);
    if (kt.gQhd == -1) return false;
    // 8. Renewed switch-on (F5): storage heaters only, a heat pump has no
    // window rows to charge in.
    if (modell != 3 || !gF5S || a.steuerung != 1 || a.waermepumpe) return true;
    const float abfall = Datenbankarbeit::ermittelnTemperaturAbfall(tag, a.oid);
    if (abfall < gSPPeaksBedingung) return true;
    const double t = Excelarbeit::gibHauptfreigabeEndeVortag(tag, static_cast<int16_t>(a.mid), a.oid);
    if (konv::rundeHalbGerade(t) > 0) {
        const float rest = QAufteilenRueckwaerts(kt, t - gSPPeaksZeitDauer / 1440.0, t,
                                                 static_cast<float>(gF5 / 100.0 * kt.gQhd),
                                                 static_cast<float>(kt.gSpeicherLeistung));
        kt.gQhd = static_cast<float>((100 - gF5) / 100.0 * kt.gQhd + rest);
    }
    return true;
}

void verteile(Kundentag& kt, const Anlage& a) {
    // 9. Distribution.
    if (a.typ == 2) {
        kt.gFaktorF1 = 100;
        float z = 0.3f * kt.gQhd;
        float rest = kt.gQhd - z;
        z = verteileStufen(kt, a.steuerung, z, {2, 8, 9, 10});
        if (z > 0) rest += z;
        verteileStufen(kt, a.steuerung, rest, {1, 4, 5, 6, 2});
    } else if (a.typ5) {
        verteileGesteuerteElektroheizung(kt, a.steuerung);
    } else if (a.waermepumpe) {
        if (kt.gQhdZHz > 0 && kt.gHeizung2) {
            kt.gQhd = kt.gQhd - kt.gQhdZHz;
            kt.gQhd += kt.gHeizung2->QAufteilen(kt.gQhdZHz);
        }
        kt.gHeizung1->QAufteilen(kt.gQhd);
    } else {
        verteileAlleStufen(kt, a.steuerung, kt.gQhd);
    }
    // 10. Variable flank (F4); a heat pump has no window rows for it.
    if (gF4S && !a.waermepumpe) setzeSchaltflanken(kt, a.steuerung);
}

void setzeDauerbetrieb(Laufcache& cache, Kundentag& kt, const Anlage& a, const Modelltag& m, double tag) {
    kt.gPrognoseOK = true;
    Modelltag& vortag = cache.modelltag(a.mid, a.oid, tag - 1, false);
    if (!vortag.ok) kt.gPrognoseOK = false;
    if (!a.waermepumpe) verteileDauerbetrieb(kt, vortag.ok ? vortag.zeiten : Ladezeiten{});
    kt.gLadezeiten = m.zeiten;
}

void speichereViertelstunden(Tagesspeicher& speicher, Kundentag& kt, int32_t kid, int32_t gid, double tag, bool zwei) {
    if (zwei) kt.gHeizung2->MakeReadyToSave();
    tag = std::floor(tag);
    // The spill-over of the main heater into the next morning is kept for
    // the next day; its row is written when the day loop ends.
    std::array<float, 48> folgetag{};
    for (int i = 0; i < 48; ++i) folgetag[static_cast<size_t>(i)] = kt.gHeizung1->getfPviertelH(static_cast<int16_t>(96 + i));
    std::array<float, 96> werte{};
    for (int i = 0; i < 96; ++i) {
        float v = kt.gHeizung1->getfPviertelH(static_cast<int16_t>(i));
        if (zwei) v += kt.gHeizung2->getfPviertelH(static_cast<int16_t>(i));
        werte[static_cast<size_t>(i)] = v;
    }
    // The day's row waits in memory until the day step hands the whole day
    // to the writer.
    speicher.merke(kid, gid, tag, werte, folgetag);
}

} // namespace tembra::KundenTagesPrognose
