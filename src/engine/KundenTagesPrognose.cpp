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

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>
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

struct Laufcache;
void schreibeInTabelle(Laufcache& c, int32_t kid, int32_t gid, double tag, const float* werte, int anzahl);

// The thread that writes a day step's 96-value rows (see Tagesschreiber).
class Zeilenschreiber {
public:
    explicit Zeilenschreiber(Laufcache& c) : c_(c), faden_([this] { lauf(); }) {}
    ~Zeilenschreiber() {
        try {
            warte();
        } catch (...) {
        }
        {
            std::lock_guard<std::mutex> l(m_);
            ende_ = true;
        }
        arbeit_.notify_one();
        faden_.join();
    }
    Zeilenschreiber(const Zeilenschreiber&) = delete;
    Zeilenschreiber& operator=(const Zeilenschreiber&) = delete;

    void schreibe(int32_t kid, int32_t gid, double tag, const float* werte) {
        std::unique_lock<std::mutex> l(m_);
        wirfFehler();
        auto& z = schlange_.emplace_back();
        z.kid = kid;
        z.gid = gid;
        z.tag = tag;
        std::copy(werte, werte + 96, z.werte.begin());
        // A busy writer takes the row when its batch is done.
        if (!beschaeftigt_) {
            l.unlock();
            arbeit_.notify_one();
        }
    }

    void warte() {
        std::unique_lock<std::mutex> l(m_);
        leer_.wait(l, [&] { return schlange_.empty() && !beschaeftigt_; });
        wirfFehler();
    }

private:
    struct Zeile {
        int32_t kid = 0, gid = 0;
        double tag = 0;
        std::array<float, 96> werte{};
    };

    void wirfFehler() {
        if (!fehler_) return;
        std::exception_ptr f = fehler_;
        fehler_ = nullptr;
        std::rethrow_exception(f);
    }

    void lauf() {
        std::vector<Zeile> stapel;
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            arbeit_.wait(l, [&] { return ende_ || !schlange_.empty(); });
            if (schlange_.empty()) return;
            stapel.swap(schlange_);
            beschaeftigt_ = true;
            const bool gescheitert = fehler_ != nullptr;
            l.unlock();
            std::exception_ptr f;
            // After a failed write the rest of the rows is dropped: the
            // day step fails and rolls back.
            for (size_t i = 0; i < stapel.size() && !gescheitert && !f; ++i) {
                const Zeile& z = stapel[i];
                try {
                    auto zugriff = gDBVerbindung.zugriff();
                    schreibeInTabelle(c_, z.kid, z.gid, z.tag, z.werte.data(), 96);
                } catch (...) {
                    f = std::current_exception();
                }
            }
            stapel.clear();
            l.lock();
            if (f && !fehler_) fehler_ = f;
            beschaeftigt_ = false;
            leer_.notify_all();
        }
    }

    Laufcache& c_;
    std::mutex m_;
    std::condition_variable arbeit_, leer_;
    std::vector<Zeile> schlange_;
    bool beschaeftigt_ = false;
    bool ende_ = false;
    std::exception_ptr fehler_;
    std::thread faden_;
};

struct Laufcache {
    uint64_t oeffnung = 0; // the connection's open the cache belongs to (0: closed)
    bool wiederholung = false;
    double wiederholungsDatum = 0;
    std::unordered_map<int32_t, Kundenzeile> kunden;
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
    // The 96-value rows of the day step under way, per group and day and by
    // customer (a customer written twice keeps its last row); the day sums
    // are formed from them when the step is committed, in the order of the
    // table's key.
    using Tagesschluessel = std::pair<int32_t, double>;
    struct OffeneZeile {
        int32_t gid = 0;
        double tag = 0;
        int32_t kid = 0;
        std::array<float, 96> werte{};
    };
    std::vector<OffeneZeile> offeneZeilen;
    // The day sums of the committed day steps.
    std::map<Tagesschluessel, Datenbankarbeit::Tagessummen> summen;
    // The writer of the day step under way (while a Tagesschreiber lives);
    // last, so it ends before the statements it uses.
    std::unique_ptr<Zeilenschreiber> schreiber;
};

// The run object of the forecast under way. A new one begins with every
// run (beginneLaufcache), with every open of the database file and when the
// repetition of a past run starts or ends.
std::unique_ptr<Laufcache>& laufObjekt() {
    static std::unique_ptr<Laufcache> lauf;
    return lauf;
}

void beginneNeu() {
    auto neu = std::make_unique<Laufcache>();
    neu->oeffnung = gDBVerbindung.isOpen() ? gDBVerbindung.oeffnungsNummer() : 0;
    neu->wiederholung = gWiederholung;
    neu->wiederholungsDatum = gWiederholungsDatum;
    laufObjekt() = std::move(neu);
}

Laufcache& cache() {
    auto& c = laufObjekt();
    const uint64_t jetzt = gDBVerbindung.isOpen() ? gDBVerbindung.oeffnungsNummer() : 0;
    if (!c || c->oeffnung != jetzt || c->wiederholung != gWiederholung || c->wiederholungsDatum != gWiederholungsDatum)
        beginneNeu();
    return *c;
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
}

uint64_t uebertragsSchluessel(int32_t kid, int32_t gid) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(kid)) << 32) | static_cast<uint32_t>(gid);
}

float tagesmittel(Laufcache& c, int32_t oid, double tag) {
    auto key = std::make_pair(oid, tag);
    auto it = c.tagesmittel.find(key);
    if (it != c.tagesmittel.end()) return it->second;
    float t = Datenbankarbeit::ermittelnTagesmittelTemperatur(Datenbankarbeit::gibOrtsTabelleFuerPrognose(oid), tag);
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

// Writes a row of Prognose: all 96 quarters, or (anzahl 48) the spill-over
// into p01 to p48 with the rest 0. A row of that key is replaced, never
// added to. The values are bound straight from the engine's array.
void schreibeZeile(Laufcache& c, int32_t kid, int32_t gid, double tag, const float* werte, int anzahl) {
    if (anzahl == 96) {
        auto& z = c.offeneZeilen.emplace_back();
        z.gid = gid;
        z.tag = tag;
        z.kid = kid;
        std::copy(werte, werte + 96, z.werte.begin());
        if (c.schreiber) {
            c.schreiber->schreibe(kid, gid, tag, werte);
            return;
        }
    } else {
        // Rows of the day written otherwise: its sums come from the table.
        std::erase_if(c.offeneZeilen, [&](const auto& z) { return z.gid == gid && z.tag == tag; });
        c.summen.erase({gid, tag});
    }
    schreibeInTabelle(c, kid, gid, tag, werte, anzahl);
}

void schreibeInTabelle(Laufcache& c, int32_t kid, int32_t gid, double tag, const float* werte, int anzahl) {
    db::Anweisung& aendere = anzahl == 96 ? c.schreibeTag : c.schreibeFolgetag;
    db::Anweisung& neu = anzahl == 96 ? c.neuerTag : c.neuerFolgetag;
    auto einfuegen = [&] {
        neu.bindeDouble(1, tag);
        neu.bindeLong(2, kid);
        neu.bindeLong(3, gid);
        neu.bindeSingles(4, werte, anzahl);
        return neu.ausfuehren();
    };
    auto ueberschreiben = [&] {
        aendere.bindeSingles(1, werte, anzahl);
        aendere.bindeDouble(anzahl + 1, tag);
        aendere.bindeLong(anzahl + 2, kid);
        aendere.bindeLong(anzahl + 3, gid);
        return aendere.ausfuehren();
    };
    if (c.eindeutigerSchluessel) {
        // Normally there is no row yet: insert, and update only when the
        // insert met one.
        if (einfuegen() == 0) ueberschreiben();
        return;
    }
    if (ueberschreiben() == 0) einfuegen();
}

// Writes the customer-day's values into the row of the day (all 96
// quarters; a row that exists is overwritten, so every key has one row) and
// keeps the main heater's spill-over into the next morning for the next day.
void speichereViertelstunden(Laufcache& c, Kundentag& kt, int32_t kundenID, int32_t gruppenID, double tag, bool zweiHeizungen) {
    bereiteAnweisungenVor(c);
    if (zweiHeizungen) kt.gHeizung2->MakeReadyToSave();
    tag = std::floor(tag);
    // The spill-over of the main heater into the next morning is kept for
    // the next day; its row is written when the day loop ends.
    auto& u = c.offen[uebertragsSchluessel(kundenID, gruppenID)];
    u.kid = kundenID;
    u.gid = gruppenID;
    u.tag = tag + 1;
    for (int i = 0; i < 48; ++i) u.werte[static_cast<size_t>(i)] = kt.gHeizung1->getfPviertelH(static_cast<int16_t>(96 + i));
    // The day itself.
    std::array<float, 96> tagWerte{};
    for (int i = 0; i < 96; ++i) {
        float v = kt.gHeizung1->getfPviertelH(static_cast<int16_t>(i));
        if (zweiHeizungen) v += kt.gHeizung2->getfPviertelH(static_cast<int16_t>(i));
        tagWerte[static_cast<size_t>(i)] = v;
    }
    schreibeZeile(c, kundenID, gruppenID, tag, tagWerte.data(), 96);
}

} // namespace

namespace PrognoseMachen {

void beginneLaufcache() {
    // Spill-overs of committed days that a run left unwritten (it stopped
    // on an error) are written first.
    try {
        if (gDBVerbindung.isOpen()) KundenTagesPrognose::schreibeUebertraege();
    } catch (...) {
    }
    beginneNeu();
}

bool macheKundenTagesPrognose(int32_t kundenID, int32_t gruppenID, double tag) {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    tag = std::floor(tag);
    Datenbankarbeit::WettercacheWaechter wetter(&c.wetter);
    lademodell::FeldcacheWaechter modellfelder(&c.modellfelder);

    // 1. A fresh day.
    Kundentag kt;
    KundentagImGang imGang(kt);
    kt.gFaktorF1 = gF1;
    kt.gFaktorF2 = gF2;

    // 2. The customer row.
    kt.gKundenzeile = KundenTagesPrognose::kundenzeile(kundenID);
    const double anlagenTyp = kt.gKundenzeile[kunde::AnlagenTyp].istNull() ? 0 : kt.gKundenzeile[kunde::AnlagenTyp].alsDouble();
    const int32_t steuerung = kt.gKundenzeile[kunde::AnlagenSteuerung].alsLong();
    const int32_t mid = kt.gKundenzeile[kunde::Lademodell].alsLong();
    const int32_t oid = kt.gKundenzeile[kunde::Wetterbezug].alsLong();
    const bool typ5 = anlagenTyp == 5;
    const bool waermepumpe = anlagenTyp > 5;

    // 3. The day's windows.
    Modelltag& m = modelltag(c, mid, oid, tag, typ5);
    if (!m.ok) return false;
    kt.gLadezeiten = m.zeiten;

    // The lowering period and storage time of this customer-day.
    kt.gTagAbsenkZBeginn = gAbsenkZBeginn;
    kt.gTagAbsenkZEnde = gAbsenkZEnde;
    kt.gTagSpKapZeit = gGEHSpKapZeit;

    // 4. Storage power.
    const double p = konv::rundeHalbGerade(kt.gKundenzeile[kunde::AnlagenLeistung].alsDouble());
    kt.gSpeicherLeistung = konv::zuInt32(p);

    // 5. Heater objects.
    const int16_t letzteSpeicher = letzteSpeicherZeile(kt.gLadezeiten);
    if (typ5) {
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
        for (int r = e + 1; r < kLadezeitenZeilen && kt.gLadezeiten[static_cast<size_t>(r)][0] < kt.gLadezeiten[static_cast<size_t>(r)][1]; ++r)
            ++letzte;
        kt.gDirektheizung->IndexOfLastLoadTime(letzte);
        kt.gHeizung1 = kt.gSpeicherheizung;
        kt.gHeizung2 = kt.gDirektheizung;
    } else if (waermepumpe) {
        const float tm = tagesmittel(c, oid, tag);
        kt.gWaermepumpe = std::make_shared<clsWaermepumpe>();
        bool zusatz = false;
        kt.gWaermepumpe->setLadezeiten(kt.gLadezeiten, zusatz);
        kt.gWaermepumpe->sngTm = tm;
        if (anlagenTyp == 6 || anlagenTyp == 10) {
            kt.gWaermepumpeZHz = std::make_shared<clsWaermepumpe>();
            bool z = true;
            kt.gWaermepumpeZHz->setLadezeiten(kt.gLadezeiten, z);
            kt.gWaermepumpeZHz->sngTm = tm;
            kt.gHeizung2 = kt.gWaermepumpeZHz;
        }
        kt.gHeizung1 = kt.gWaermepumpe;
    } else {
        kt.gSpeicherheizung = std::make_shared<clsSpeicherheizung>();
        kt.gSpeicherheizung->Leistung(static_cast<float>(kt.gSpeicherLeistung));
        kt.gSpeicherheizung->IndexOfFirstLoadTime(3);
        kt.gSpeicherheizung->IndexOfLastLoadTime(letzteSpeicher);
        kt.gHeizung1 = kt.gSpeicherheizung;
    }

    // 6. The day starts from what the previous day stored into its morning:
    // kept from this run's previous day, else read from the stored row.
    if (!waermepumpe) {
        auto u = c.gesichert.find(uebertragsSchluessel(kundenID, gruppenID));
        if (u != c.gesichert.end() && u->second.tag == tag) {
            std::array<float, kViertelstundenTag> werte{};
            std::copy(u->second.werte.begin(), u->second.werte.end(), werte.begin());
            kt.gSpeicherheizung->setzeTageswerte(werte);
        } else {
            // The stored row may be one the writer still holds.
            if (c.schreiber) c.schreiber->warte();
            db::Recordset rs = c.leseZeile.query({db::Wert(kundenID), db::Wert(gruppenID), db::Wert(tag)});
            if (!rs.eof()) {
                std::array<float, kViertelstundenTag> werte{};
                for (int i = 0; i < 96; ++i)
                    werte[static_cast<size_t>(i)] = rs.isNull(i) ? 0.0f : rs.field(i).alsSingle();
                kt.gSpeicherheizung->setzeTageswerte(werte);
            }
        }
    }

    // 7. The day's heating energy.
    uint8_t modell = gibOptionTProg();
    if (modell == 0) modell = static_cast<uint8_t>(kt.gKundenzeile[kunde::StdPrognoseArt].alsLong());
    kt.gQhd = TagesHeizeVorhersagen::berechneTagesHeizenergie(modell, kt.gKundenzeile, tag, kt.gLadezeiten[0][1], kt.gQhdZHz);
    if (kt.gQhd == -1) return false;

    // 8. Renewed switch-on (F5): storage heaters only, a heat pump has no
    // window rows to charge in.
    if (modell == 3 && gF5S && steuerung == 1 && !waermepumpe) {
        float abfall = Datenbankarbeit::ermittelnTemperaturAbfall(tag, oid);
        if (abfall >= gSPPeaksBedingung) {
            double t = Excelarbeit::gibHauptfreigabeEndeVortag(tag, static_cast<int16_t>(mid), oid);
            if (konv::rundeHalbGerade(t) > 0) {
                float rest = QAufteilenRueckwaerts(kt, t - gSPPeaksZeitDauer / 1440.0, t,
                                                   static_cast<float>(gF5 / 100.0 * kt.gQhd),
                                                   static_cast<float>(kt.gSpeicherLeistung));
                kt.gQhd = static_cast<float>((100 - gF5) / 100.0 * kt.gQhd + rest);
            }
        }
    }

    // 9. Distribution.
    if (anlagenTyp == 2) {
        kt.gFaktorF1 = 100;
        float z = 0.3f * kt.gQhd;
        float rest = kt.gQhd - z;
        z = verteileStufen(kt, steuerung, z, {2, 8, 9, 10});
        if (z > 0) rest += z;
        verteileStufen(kt, steuerung, rest, {1, 4, 5, 6, 2});
    } else if (typ5) {
        verteileGesteuerteElektroheizung(kt, steuerung);
    } else if (waermepumpe) {
        if (kt.gQhdZHz > 0 && kt.gHeizung2) {
            kt.gQhd = kt.gQhd - kt.gQhdZHz;
            kt.gQhd += kt.gHeizung2->QAufteilen(kt.gQhdZHz);
        }
        kt.gHeizung1->QAufteilen(kt.gQhd);
    } else {
        verteileAlleStufen(kt, steuerung, kt.gQhd);
    }

    // 10. Variable flank (F4); a heat pump has no window rows for it.
    if (gF4S && !waermepumpe) setzeSchaltflanken(kt, steuerung);

    // 11. Continuous operation (F6) with the previous day's windows.
    if (gF6S) {
        kt.gPrognoseOK = true;
        Modelltag& vortag = modelltag(c, mid, oid, tag - 1, false);
        if (!vortag.ok) kt.gPrognoseOK = false;
        if (!waermepumpe) verteileDauerbetrieb(kt, vortag.ok ? vortag.zeiten : Ladezeiten{});
        kt.gLadezeiten = m.zeiten;
    }

    // 12. Save.
    if (!kt.gPrognoseOK) return false;
    const bool zwei = (typ5 || anlagenTyp == 6 || anlagenTyp == 10) && kt.gHeizung2 != nullptr;
    speichereViertelstunden(c, kt, kundenID, gruppenID, tag, zwei);
    return true;
}

} // namespace PrognoseMachen

namespace KundenTagesPrognose {

Tagesschreiber::Tagesschreiber() {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    c.schreiber = std::make_unique<Zeilenschreiber>(c);
}

Tagesschreiber::~Tagesschreiber() {
    auto& c = laufObjekt();
    if (c) c->schreiber.reset();
}

void Tagesschreiber::warte() {
    auto& c = laufObjekt();
    if (c && c->schreiber) c->schreiber->warte();
}

const Kundenzeile& kundenzeile(int32_t kundenID) {
    Laufcache& c = cache();
    auto it = c.kunden.find(kundenID);
    if (it != c.kunden.end()) return it->second;
    Kundenzeile zeile{};
    Datenbankarbeit::leseKundenDatensatz(zeile, kundenID);
    return c.kunden.emplace(kundenID, std::move(zeile)).first->second;
}


void tagBestaetigt() {
    Laufcache& c = cache();
    for (auto& [k, u] : c.offen) c.gesichert[k] = u;
    c.offen.clear();
    // In the order of the key; of a customer written twice its last row.
    auto& zeilen = c.offeneZeilen;
    auto vor = [](const auto& a, const auto& b) { return std::tie(a.gid, a.tag, a.kid) < std::tie(b.gid, b.tag, b.kid); };
    // A list in the order of its IDs needs no sort (moving its rows costs).
    if (!std::is_sorted(zeilen.begin(), zeilen.end(), vor)) std::stable_sort(zeilen.begin(), zeilen.end(), vor);
    for (size_t i = 0; i < zeilen.size();) {
        Datenbankarbeit::Tagessummen s;
        size_t j = i;
        for (; j < zeilen.size() && zeilen[j].gid == zeilen[i].gid && zeilen[j].tag == zeilen[i].tag; ++j)
            if (j + 1 == zeilen.size() || zeilen[j + 1].kid != zeilen[j].kid || zeilen[j + 1].gid != zeilen[j].gid ||
                zeilen[j + 1].tag != zeilen[j].tag)
                s.addiere(zeilen[j].werte.data());
        c.summen[{zeilen[i].gid, zeilen[i].tag}] = s;
        i = j;
    }
    zeilen.clear();
}

bool tagessummenDesLaufs(int32_t gruppenID, double tag, Datenbankarbeit::Tagessummen& summen) {
    if (!gDBVerbindung.isOpen()) return false;
    Laufcache& c = cache();
    auto it = c.summen.find({gruppenID, std::floor(tag)});
    if (it == c.summen.end()) return false;
    // The run's rows are all the day holds: a row of another customer (kept
    // from before the run or written by someone else) sends the caller to
    // the table.
    try {
        db::Recordset n = gDBVerbindung.abfrage("select count(*) from Prognose where gid=? and datum=?",
                                                {db::Wert(gruppenID), db::Wert::datum(std::floor(tag))});
        if (n.eof() || n.field(0).alsDouble() != static_cast<double>(it->second.zeilen)) return false;
    } catch (const std::exception&) {
        return false;
    }
    summen = it->second;
    return true;
}

void tagVerworfen() {
    Laufcache& c = cache();
    c.offen.clear();
    c.offeneZeilen.clear();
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
