#include "engine/KundenTagesPrognose.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Direktheizung.h"
#include "engine/TagesHeizeVorhersagen.h"
#include "engine/Heizung.h"
#include "engine/Kundenwerte.h"
#include "engine/Ladestufen.h"
#include "engine/Lastverteilung.h"
#include "engine/PrognoseMachen.h"
#include "engine/Temperaturen.h"
#include "engine/Waermepumpe.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "loadmodels/Excelarbeit.h"
#include "loadmodels/Lademodelldaten.h"
#include "data/Meldungszeilen.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace tembra {

namespace {

// What a load model gave for one location and day: the windows and, for a
// controlled electric heating, its direct-heating values.
struct Modelltag {
    bool ok = false;
    Ladezeiten zeiten{};
    bool direktGelesen = false;
    float g = 0;
    float direktLAbges = 0;
    uint8_t spKapZeit = 0;
    double absenkBeginn = 0, absenkEnde = 0;
};

struct Laufcache {
    sqlite3* verbindung = nullptr;
    bool wiederholung = false;
    double wiederholungsDatum = 0;
    std::unordered_map<int32_t, Kundenzeile> kunden;
    std::unordered_map<int32_t, std::string> orte;
    std::map<std::pair<int32_t, double>, float> tagesmittel;
    Datenbankarbeit::Wettercache wetter;
    lademodell::Feldcache modellfelder;
    std::map<std::tuple<int32_t, int32_t, double>, Modelltag> modelltage;
    double modelltageTag = 0;
    db::Anweisung leseZeile;
    // Writes of a day's row and of the next day's row.
    db::Anweisung schreibeTag, neuerTag;
    bool eindeutigerSchluessel = false;
    db::Anweisung schreibeFolgetag, neuerFolgetag;
    // The spill-over into the next morning, per customer and group, kept in
    // memory while the run computes its days: the next day starts from it
    // and stores it with its own 96 values, so a row is written once per
    // customer-day. `gesichert` holds those of the last committed day step,
    // `offen` those of the step under way; the rows of `gesichert` are
    // written when the day loop ends (schreibeUebertraege).
    struct Uebertrag {
        int32_t kid = 0, gid = 0;
        double tag = 0;
        std::array<float, 48> werte{};
    };
    std::unordered_map<uint64_t, Uebertrag> gesichert;
    std::unordered_map<uint64_t, Uebertrag> offen;
    // The running day sums of the 96-value rows this run inserted, per group
    // and day: of the committed day steps, and of the step under way.
    struct Tagessumme {
        long zeilen = 0;
        bool unbekannt = false; // a row of the key was changed or written otherwise
        bool ueberlauf = false;
        int64_t letzteRowid = 0;
        std::array<double, 96> r{};
        std::array<int64_t, 96> i{};
        std::array<bool, 96> ungenau{};
        std::array<bool, 96> vorhanden{};
    };
    std::map<std::pair<int32_t, double>, Tagessumme> summen, offeneSummen;
    int summenGeprueft = -1; // whether table and engine allow the run's sums (-1: not yet asked)
    std::vector<db::Wert> werte;
};

Laufcache& cache() {
    static Laufcache c;
    sqlite3* jetzt = gDBVerbindung.isOpen() ? gDBVerbindung.roh() : nullptr;
    if (c.verbindung != jetzt || c.wiederholung != gWiederholung || c.wiederholungsDatum != gWiederholungsDatum) {
        c.~Laufcache();
        new (&c) Laufcache();
        c.verbindung = jetzt;
        c.wiederholung = gWiederholung;
        c.wiederholungsDatum = gWiederholungsDatum;
    }
    return c;
}

std::string pSpalte(int nn) { return nn < 10 ? "p0" + std::to_string(nn) : "p" + std::to_string(nn); }

void bereiteAnweisungenVor(Laufcache& c) {
    if (c.leseZeile.isValid()) return;
    std::string alle, haelfte, fragezeichen, fragezeichenHaelfte, setzeTag, setzeHaelfte;
    for (int nn = 1; nn <= 96; ++nn) {
        const std::string p = pSpalte(nn);
        alle += (nn > 1 ? "," : "") + p;
        fragezeichen += ",?";
        setzeTag += (nn > 1 ? "," : "") + p + "=?";
        if (nn <= 48) {
            haelfte += (nn > 1 ? "," : "") + p;
            fragezeichenHaelfte += ",?";
            setzeHaelfte += (nn > 1 ? "," : "") + p + "=?";
        } else {
            setzeHaelfte += "," + p + "=0";
        }
    }
    c.leseZeile = gDBVerbindung.prepare("select " + alle + " from Prognose where kid=? and gid=? and Datum=?");
    c.eindeutigerSchluessel = false;
    {
        db::Recordset idx(gDBVerbindung, "pragma index_list(Prognose)");
        for (; !idx.eof(); idx.moveNext())
            if (idx.fieldIndex("unique") >= 0 && idx.field("unique").alsLong() != 0) c.eindeutigerSchluessel = true;
    }
    // Without the table's unique key (an older file) an insert would add a
    // second row, so the update comes first there.
    const std::string einfuegen = c.eindeutigerSchluessel ? "insert or ignore" : "insert";
    c.schreibeTag = gDBVerbindung.prepare("update Prognose set " + setzeTag + " where Datum=? and kid=? and gid=?");
    c.neuerTag = gDBVerbindung.prepare(einfuegen + " into Prognose (Datum,kid,gid," + alle + ") values (?,?,?" +
                                       fragezeichen + ")");
    c.schreibeFolgetag =
        gDBVerbindung.prepare("update Prognose set " + setzeHaelfte + " where Datum=? and kid=? and gid=?");
    c.neuerFolgetag = gDBVerbindung.prepare(einfuegen + " into Prognose (Datum,kid,gid," + haelfte +
                                            ") values (?,?,?" + fragezeichenHaelfte + ")");
    c.werte.reserve(99);
}

uint64_t uebertragsSchluessel(int32_t kid, int32_t gid) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(kid)) << 32) | static_cast<uint32_t>(gid);
}

const std::string& ortsName(Laufcache& c, int32_t oid) {
    auto it = c.orte.find(oid);
    if (it != c.orte.end()) return it->second;
    db::Recordset rs(gDBVerbindung, "select OrtsName from WetterPunkte where OID=?", {db::Wert(oid)});
    if (rs.eof()) throw db::DbFehler(db::kProviderFehler, 3021, "Kein aktueller Datensatz.");
    return c.orte[oid] = rs.field(0).alsText();
}

float tagesmittel(Laufcache& c, int32_t oid, double tag) {
    auto key = std::make_pair(oid, tag);
    auto it = c.tagesmittel.find(key);
    if (it != c.tagesmittel.end()) return it->second;
    float t = Datenbankarbeit::ermittelnTagesmittelTemperatur(ortsName(c, oid), tag);
    c.tagesmittel[key] = t;
    return t;
}

// The model's windows for the location and day, evaluated once per run and
// day; with its direct-heating values when a controlled electric heating
// needs them.
Modelltag& modelltag(Laufcache& c, int32_t mid, int32_t oid, double tag, bool direkt) {
    if (c.modelltageTag != tag && c.modelltageTag != tag + 1) {
        // Keep the day and the day before (read by continuous operation).
        for (auto it = c.modelltage.begin(); it != c.modelltage.end();) {
            double t = std::get<2>(it->first);
            if (t != tag && t != tag - 1) it = c.modelltage.erase(it);
            else ++it;
        }
        c.modelltageTag = tag;
    }
    auto key = std::make_tuple(mid, oid, tag);
    auto it = c.modelltage.find(key);
    if (it == c.modelltage.end()) {
        Modelltag m;
        m.ok = Excelarbeit::ermittleLadezeiten(mid, tag, m.zeiten, oid);
        it = c.modelltage.emplace(key, m).first;
    }
    Modelltag& m = it->second;
    if (direkt && m.ok && !m.direktGelesen) {
        // The direct values are read from the model's workbook as the
        // evaluation of this day left it.
        Ladezeiten z{};
        if (!Excelarbeit::ermittleLadezeiten(mid, tag, z, oid)) {
            m.ok = false;
            return m;
        }
        m.direktLAbges = gDirektLAbges;
        m.spKapZeit = gGEHSpKapZeit;
        m.absenkBeginn = gAbsenkZBeginn;
        m.absenkEnde = gAbsenkZEnde;
        m.g = gExcelWrapper->gibDirektLeistung(mid, m.direktLAbges, m.spKapZeit, m.absenkBeginn, m.absenkEnde);
        m.direktGelesen = true;
    }
    return m;
}

int16_t letzteSpeicherZeile(const Ladezeiten& lz) {
    const double c = lz[0][0];
    const int nF = static_cast<int>(konv::fix(c));
    const int nZ = static_cast<int>(konv::rundeHalbGerade((c - nF) * 10));
    return static_cast<int16_t>(nF + nZ + 2);
}

// Adds a freshly inserted row to the running sums of its group and day, each
// value as the column stores it (a single bound as double; a whole number
// within the 64-bit range becomes an integer, NaN becomes null) and with
// sum()'s arithmetic: integers exactly, everything into a double.
void summiereZeile(Laufcache& c, const std::pair<int32_t, double>& key, const float* werte) {
    auto& s = c.offeneSummen[key];
    const int64_t rowid = sqlite3_last_insert_rowid(gDBVerbindung.roh());
    if (rowid <= s.letzteRowid) s.unbekannt = true; // not in insertion order
    s.letzteRowid = rowid;
    ++s.zeilen;
    for (size_t k = 0; k < 96; ++k) {
        const double d = werte[k];
        if (std::isnan(d)) continue;
        s.vorhanden[k] = true;
        if (d > -9223372036854775808.0 && d < 9223372036854775808.0 && d == static_cast<double>(static_cast<int64_t>(d))) {
            const int64_t v = static_cast<int64_t>(d);
            s.r[k] += static_cast<double>(v);
            if (!s.ungenau[k] && !s.ueberlauf && __builtin_add_overflow(s.i[k], v, &s.i[k])) s.ueberlauf = true;
        } else {
            s.r[k] += d;
            s.ungenau[k] = true;
        }
    }
}

// Writes a row of Prognose: all 96 quarters, or (anzahl 48) the spill-over
// into p01 to p48 with the rest 0. A row of that key is replaced, never
// added to.
void schreibeZeile(Laufcache& c, int32_t kid, int32_t gid, double tag, const float* werte, int anzahl) {
    auto& w = c.werte;
    auto vorn = [&] {
        w.clear();
        w.emplace_back(tag);
        w.emplace_back(kid);
        w.emplace_back(gid);
        for (int i = 0; i < anzahl; ++i) w.emplace_back(werte[i]);
    };
    auto hinten = [&] {
        w.clear();
        for (int i = 0; i < anzahl; ++i) w.emplace_back(werte[i]);
        w.emplace_back(tag);
        w.emplace_back(kid);
        w.emplace_back(gid);
    };
    db::Anweisung& aendere = anzahl == 96 ? c.schreibeTag : c.schreibeFolgetag;
    db::Anweisung& neu = anzahl == 96 ? c.neuerTag : c.neuerFolgetag;
    const auto key = std::make_pair(gid, tag);
    auto veraendert = [&] {
        c.offeneSummen[key].unbekannt = true;
        c.summen[key].unbekannt = true;
    };
    if (c.eindeutigerSchluessel) {
        // Normally there is no row yet: insert, and update only when the
        // insert met one.
        vorn();
        if (neu.execute(w) > 0) {
            if (anzahl == 96) summiereZeile(c, key, werte);
            else veraendert();
            return;
        }
        veraendert();
        hinten();
        aendere.execute(w);
        return;
    }
    hinten();
    if (aendere.execute(w) > 0) {
        veraendert();
        return;
    }
    vorn();
    neu.execute(w);
    if (anzahl == 96) summiereZeile(c, key, werte);
    else veraendert();
}

} // namespace

namespace PrognoseMachen {

void beginneLaufcache() {
    Laufcache& c = cache();
    // Spill-overs of committed days that a run left unwritten (it stopped
    // on an error) are written first.
    try {
        if (gDBVerbindung.isOpen()) KundenTagesPrognose::schreibeUebertraege();
    } catch (...) {
    }
    c.~Laufcache();
    new (&c) Laufcache();
    cache();
}

bool macheKundenTagesPrognose(int32_t kundenID, int32_t gruppenID, double tag) {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    tag = std::floor(tag);
    Datenbankarbeit::WettercacheWaechter wetter(&c.wetter);
    lademodell::FeldcacheWaechter modellfelder(&c.modellfelder);

    // 1. A fresh day.
    gPrognoseOK = true;
    gLadezeiten = Ladezeiten{};
    gFaktorF1 = gF1;
    gFaktorF2 = gF2;
    gHeizung1.reset();
    gHeizung2.reset();
    gSpeicherheizung.reset();
    gDirektheizung.reset();
    gWaermepumpe.reset();
    gWaermepumpeZHz.reset();

    // 2. The customer row.
    gKundenzeile = KundenTagesPrognose::kundenzeile(kundenID);
    const double anlagenTyp = gKundenzeile[kunde::AnlagenTyp].istNull() ? 0 : gKundenzeile[kunde::AnlagenTyp].alsDouble();
    const int32_t steuerung = gKundenzeile[kunde::AnlagenSteuerung].alsLong();
    const int32_t mid = gKundenzeile[kunde::Lademodell].alsLong();
    const int32_t oid = gKundenzeile[kunde::Wetterbezug].alsLong();
    const bool typ5 = anlagenTyp == 5;
    const bool waermepumpe = anlagenTyp > 5;

    // 3. The day's windows.
    Modelltag& m = modelltag(c, mid, oid, tag, typ5);
    if (!m.ok) return false;
    gLadezeiten = m.zeiten;

    // The lowering period and storage time of this customer-day.
    gTagAbsenkZBeginn = gAbsenkZBeginn;
    gTagAbsenkZEnde = gAbsenkZEnde;
    gTagSpKapZeit = gGEHSpKapZeit;

    // 4. Storage power.
    const double p = konv::rundeHalbGerade(gKundenzeile[kunde::AnlagenLeistung].alsDouble());
    gSpeicherLeistung = konv::zuInt32(p);

    // 5. Heater objects.
    const int16_t letzteSpeicher = letzteSpeicherZeile(gLadezeiten);
    if (typ5) {
        gDirektLAbges = m.direktLAbges;
        gTagSpKapZeit = m.spKapZeit;
        gTagAbsenkZBeginn = m.absenkBeginn;
        gTagAbsenkZEnde = m.absenkEnde;
        gDirektheizung = std::make_shared<clsDirektheizung>();
        // A model ratio of -1 leaves no storage part to divide the power by:
        // the customer's day cannot be computed.
        const double speicher = konv::rundeHalbGerade(p / (m.g + 1));
        if (!std::isfinite(speicher) || std::fabs(speicher) > 2147483647.0) {
            schreibeMeldung("Fehler im Lademodell entdeckt, Prognose fehlerhaft!");
            return false;
        }
        gSpeicherLeistung = static_cast<int32_t>(speicher);
        gDirektLeistung = static_cast<float>(p - gSpeicherLeistung);
        gDirektheizung->Leistung(gDirektLeistung);
        gSpeicherheizung = std::make_shared<clsSpeicherheizung>();
        gSpeicherheizung->Leistung(static_cast<float>(gSpeicherLeistung));
        gSpeicherheizung->IndexOfFirstLoadTime(3);
        gSpeicherheizung->IndexOfLastLoadTime(letzteSpeicher);
        const int16_t e = static_cast<int16_t>(letzteSpeicher + 1);
        gDirektheizung->IndexOfFirstLoadTime(static_cast<int16_t>(e + 1));
        int16_t letzte = e;
        for (int r = e + 1; r < kLadezeitenZeilen && gLadezeiten[static_cast<size_t>(r)][0] < gLadezeiten[static_cast<size_t>(r)][1]; ++r)
            ++letzte;
        gDirektheizung->IndexOfLastLoadTime(letzte);
        gHeizung1 = gSpeicherheizung;
        gHeizung2 = gDirektheizung;
    } else if (waermepumpe) {
        const float tm = tagesmittel(c, oid, tag);
        gWaermepumpe = std::make_shared<clsWärmepumpe>();
        bool zusatz = false;
        gWaermepumpe->setLadezeiten(gLadezeiten, zusatz);
        gWaermepumpe->sngTm = tm;
        if (anlagenTyp == 6 || anlagenTyp == 10) {
            gWaermepumpeZHz = std::make_shared<clsWärmepumpe>();
            bool z = true;
            gWaermepumpeZHz->setLadezeiten(gLadezeiten, z);
            gWaermepumpeZHz->sngTm = tm;
            gHeizung2 = gWaermepumpeZHz;
        }
        gHeizung1 = gWaermepumpe;
    } else {
        gSpeicherheizung = std::make_shared<clsSpeicherheizung>();
        gSpeicherheizung->Leistung(static_cast<float>(gSpeicherLeistung));
        gSpeicherheizung->IndexOfFirstLoadTime(3);
        gSpeicherheizung->IndexOfLastLoadTime(letzteSpeicher);
        gHeizung1 = gSpeicherheizung;
    }

    // 6. The day starts from what the previous day stored into its morning:
    // kept from this run's previous day, else read from the stored row.
    if (!waermepumpe) {
        auto u = c.gesichert.find(uebertragsSchluessel(kundenID, gruppenID));
        if (u != c.gesichert.end() && u->second.tag == tag) {
            std::array<float, kViertelstundenTag> werte{};
            std::copy(u->second.werte.begin(), u->second.werte.end(), werte.begin());
            gSpeicherheizung->setzeTageswerte(werte);
        } else {
            db::Recordset rs = c.leseZeile.query({db::Wert(kundenID), db::Wert(gruppenID), db::Wert(tag)});
            if (!rs.eof()) {
                std::array<float, kViertelstundenTag> werte{};
                for (int i = 0; i < 96; ++i)
                    werte[static_cast<size_t>(i)] = rs.isNull(i) ? 0.0f : rs.field(i).alsSingle();
                gSpeicherheizung->setzeTageswerte(werte);
            }
        }
    }

    // 7. The day's heating energy.
    uint8_t modell = gibOptionTProg();
    if (modell == 0) modell = static_cast<uint8_t>(gKundenzeile[kunde::StdPrognoseArt].alsLong());
    gQhd = TagesHeizeVorhersagen::berechneTagesHeizenergie(modell, gKundenzeile, tag, gLadezeiten[0][1], gQhdZHz);
    if (gQhd == -1) return false;

    // 8. Renewed switch-on (F5): storage heaters only, a heat pump has no
    // window rows to charge in.
    if (modell == 3 && gF5S && steuerung == 1 && !waermepumpe) {
        float abfall = Datenbankarbeit::ermittelnTemperaturAbfall(tag, oid);
        if (abfall >= gSPPeaksBedingung) {
            double t = Excelarbeit::gibHauptfreigabeEndeVortag(tag, static_cast<int16_t>(mid), oid);
            if (konv::rundeHalbGerade(t) > 0) {
                float rest = QAufteilenRueckwaerts(t - gSPPeaksZeitDauer / 1440.0, t,
                                                   static_cast<float>(gF5 / 100.0 * gQhd),
                                                   static_cast<float>(gSpeicherLeistung));
                gQhd = static_cast<float>((100 - gF5) / 100.0 * gQhd + rest);
            }
        }
    }

    // 9. Distribution.
    if (anlagenTyp == 2) {
        gFaktorF1 = 100;
        float z = 0.3f * gQhd;
        float rest = gQhd - z;
        z = verteileStufen(steuerung, z, {2, 8, 9, 10});
        if (z > 0) rest += z;
        verteileStufen(steuerung, rest, {1, 4, 5, 6, 2});
    } else if (typ5) {
        verteileGesteuerteElektroheizung(steuerung);
    } else if (waermepumpe) {
        if (gQhdZHz > 0 && gHeizung2) {
            gQhd = gQhd - gQhdZHz;
            gQhd += gHeizung2->QAufteilen(gQhdZHz);
        }
        gHeizung1->QAufteilen(gQhd);
    } else {
        verteileAlleStufen(steuerung, gQhd);
    }

    // 10. Variable flank (F4); a heat pump has no window rows for it.
    if (gF4S && !waermepumpe) setzeSchaltflanken(steuerung);

    // 11. Continuous operation (F6) with the previous day's windows.
    if (gF6S) {
        gPrognoseOK = true;
        Modelltag& vortag = modelltag(c, mid, oid, tag - 1, false);
        if (!vortag.ok) gPrognoseOK = false;
        if (!waermepumpe) verteileDauerbetrieb(vortag.ok ? vortag.zeiten : Ladezeiten{});
        gLadezeiten = m.zeiten;
    }

    // 12. Save.
    if (!gPrognoseOK) return false;
    const bool zwei = (typ5 || anlagenTyp == 6 || anlagenTyp == 10) && gHeizung2 != nullptr;
    KundenTagesPrognose::speichereViertelstunden(kundenID, gruppenID, tag, zwei);
    gHeizung1.reset();
    gDirektheizung.reset();
    gSpeicherheizung.reset();
    return true;
}

} // namespace PrognoseMachen

namespace KundenTagesPrognose {

const Kundenzeile& kundenzeile(int32_t kundenID) {
    Laufcache& c = cache();
    auto it = c.kunden.find(kundenID);
    if (it != c.kunden.end()) return it->second;
    Kundenzeile zeile{};
    Datenbankarbeit::leseKundenDatensatz(zeile, kundenID);
    return c.kunden.emplace(kundenID, std::move(zeile)).first->second;
}

void speichereViertelstunden(int32_t kundenID, int32_t gruppenID, double tag, bool zweiHeizungen) {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    if (zweiHeizungen) gHeizung2->MakeReadyToSave();
    tag = std::floor(tag);
    // The spill-over of the main heater into the next morning is kept for
    // the next day; its row is written when the day loop ends.
    auto& u = c.offen[uebertragsSchluessel(kundenID, gruppenID)];
    u.kid = kundenID;
    u.gid = gruppenID;
    u.tag = tag + 1;
    for (int i = 0; i < 48; ++i) u.werte[static_cast<size_t>(i)] = gHeizung1->getfPviertelH(static_cast<int16_t>(96 + i));
    // The day itself.
    std::array<float, 96> tagWerte{};
    for (int i = 0; i < 96; ++i) {
        float v = gHeizung1->getfPviertelH(static_cast<int16_t>(i));
        if (zweiHeizungen) v += gHeizung2->getfPviertelH(static_cast<int16_t>(i));
        tagWerte[static_cast<size_t>(i)] = v;
    }
    schreibeZeile(c, kundenID, gruppenID, tag, tagWerte.data(), 96);
}

void tagBestaetigt() {
    Laufcache& c = cache();
    for (auto& [k, u] : c.offen) c.gesichert[k] = u;
    c.offen.clear();
    for (auto& [k, s] : c.offeneSummen) {
        auto [it, neu] = c.summen.emplace(k, s);
        if (!neu) it->second.unbekannt = true; // rows of the key from two steps
    }
    c.offeneSummen.clear();
}

void tagVerworfen() {
    Laufcache& c = cache();
    c.offen.clear();
    c.offeneSummen.clear();
}

namespace {

// Whether the day-sum query visits a day's rows in insertion order and sums
// the columns as summiereZeile assumes: the sum() of this engine version,
// the lookup through an index on exactly (gid, Datum), columns p01..p96 of
// numeric affinity.
bool summenMoeglich() {
    const int version = sqlite3_libversion_number();
    if (version < 3008000 || version >= 3043000) return false; // newer versions add with compensation
    sqlite3* db = gDBVerbindung.roh();
    std::string spalten;
    for (int nn = 1; nn <= 96; ++nn) spalten += (nn > 1 ? ",sum(" : "sum(") + pSpalte(nn) + ")";
    sqlite3_stmt* s = nullptr;
    const std::string sql = "explain query plan select " + spalten + " from Prognose where gid=? and datum=?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK || !s) {
        sqlite3_finalize(s);
        return false;
    }
    std::vector<std::string> schritte;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_count(s) >= 4 ? sqlite3_column_text(s, 3) : nullptr;
        schritte.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(s);
    const std::string vorn = "SEARCH Prognose USING INDEX ", hinten = " (gid=? AND Datum=?)";
    if (schritte.size() != 1 || schritte[0].rfind(vorn, 0) != 0 || schritte[0].size() <= vorn.size() + hinten.size() ||
        schritte[0].compare(schritte[0].size() - hinten.size(), hinten.size(), hinten) != 0)
        return false;
    const std::string index =
        schritte[0].substr(vorn.size(), schritte[0].size() - vorn.size() - hinten.size());
    if (!db::istSqlBezeichner(index)) return false;
    {
        db::Recordset ii(gDBVerbindung, "select name from pragma_index_info(?)", {db::Wert(index)});
        std::vector<std::string> namen;
        for (; !ii.eof(); ii.moveNext()) namen.push_back(konv::klein(ii.field(0).alsTextOderLeer()));
        std::sort(namen.begin(), namen.end());
        if (namen != std::vector<std::string>{"datum", "gid"}) return false;
    }
    db::Recordset ti(gDBVerbindung, "select name, type from pragma_table_info('Prognose')");
    int gefunden = 0;
    for (; !ti.eof(); ti.moveNext()) {
        const std::string name = konv::klein(ti.field(0).alsTextOderLeer());
        if (name.size() != 3 || name[0] != 'p') continue;
        // Numeric affinity: the declared type names none of the other kinds.
        const std::string typ = konv::klein(ti.field(1).alsTextOderLeer());
        for (const char* andere : {"int", "char", "clob", "text", "blob", "real", "floa", "doub"})
            if (typ.find(andere) != std::string::npos) return false;
        if (typ.empty()) return false;
        ++gefunden;
    }
    return gefunden == 96;
}

} // namespace

bool tagessummenDesLaufs(int32_t gruppenID, double tag, std::array<double, 96>& summen,
                         std::array<bool, 96>& vorhanden) {
    if (!gDBVerbindung.isOpen()) return false;
    Laufcache& c = cache();
    auto it = c.summen.find(std::make_pair(gruppenID, std::floor(tag)));
    if (it == c.summen.end() || it->second.unbekannt || it->second.ueberlauf) return false;
    try {
        if (c.summenGeprueft < 0) c.summenGeprueft = summenMoeglich() ? 1 : 0;
        if (c.summenGeprueft == 0) return false;
        // Every stored row of the day is one of the run's.
        db::Recordset n = gDBVerbindung.abfrage("select count(*) from Prognose where gid=? and datum=?",
                                                {db::Wert(gruppenID), db::Wert::datum(std::floor(tag))});
        if (n.eof() || n.field(0).alsDouble() != static_cast<double>(it->second.zeilen)) return false;
    } catch (const std::exception&) {
        return false;
    }
    const auto& s = it->second;
    for (size_t k = 0; k < 96; ++k) {
        vorhanden[k] = s.vorhanden[k];
        summen[k] = s.ungenau[k] ? s.r[k] : static_cast<double>(s.i[k]);
    }
    return true;
}

void schreibeUebertraege() {
    Laufcache& c = cache();
    c.offen.clear();
    if (c.gesichert.empty()) return;
    bereiteAnweisungenVor(c);
    db::Transaktion t(gDBVerbindung);
    for (auto& [k, u] : c.gesichert) schreibeZeile(c, u.kid, u.gid, u.tag, u.werte.data(), 48);
    t.commit();
    c.gesichert.clear();
}

} // namespace KundenTagesPrognose
} // namespace tembra
