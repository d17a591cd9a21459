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

// The thread that writes the day steps' 96-value rows into table Prognose
// and commits each step, in the order they are handed over, while the
// computing thread goes on with the next customer-days (see Tagesschritt).
// A failed job rolls its day step back; the jobs after it are dropped until
// the failure is raised on the computing thread, at its next call.
class Zeilenschreiber {
public:
    explicit Zeilenschreiber(Laufcache& c)
        : c_(c), oeffnung_(gDBVerbindung.isOpen() ? gDBVerbindung.oeffnungsNummer() : 0), faden_([this] { lauf(); }) {}
    // Jobs not yet begun are dropped; a day step left open is rolled back.
    ~Zeilenschreiber() {
        {
            std::lock_guard<std::mutex> l(m_);
            schlange_.clear();
            ende_ = true;
        }
        arbeit_.notify_one();
        faden_.join();
    }
    Zeilenschreiber(const Zeilenschreiber&) = delete;
    Zeilenschreiber& operator=(const Zeilenschreiber&) = delete;

    // A day step's transaction begins.
    void beginne() { gib(Auftrag::Art::Beginn, [](Auftrag&) {}); }
    void schreibe(int32_t kid, int32_t gid, double tag, const float* werte) {
        gib(Auftrag::Art::Zeile, [&](Auftrag& a) {
            a.kid = kid;
            a.gid = gid;
            a.tag = tag;
            std::copy(werte, werte + 96, a.werte.begin());
        });
    }
    // The day step is committed as step number nr.
    void bestaetige(uint64_t nr) { gib(Auftrag::Art::Bestaetigen, [&](Auftrag& a) { a.nr = nr; }); }
    // The day step is rolled back.
    void verwirf() { gib(Auftrag::Art::Verwerfen, [](Auftrag&) {}); }

    // Returns when every job handed over is done; raises a failure.
    void warte() {
        std::unique_lock<std::mutex> l(m_);
        leer_.wait(l, [&] { return fehler_ || (schlange_.empty() && !beschaeftigt_); });
        wirfFehler(l);
    }
    // Waits for the commit of step nr; raises a failure. False when that
    // step will not be committed (its jobs were dropped).
    bool warteAuf(uint64_t nr) {
        std::unique_lock<std::mutex> l(m_);
        leer_.wait(l, [&] { return bestaetigt_ >= nr || fehler_ || (schlange_.empty() && !beschaeftigt_); });
        wirfFehler(l);
        return bestaetigt_ >= nr;
    }
    uint64_t bestaetigt() {
        std::lock_guard<std::mutex> l(m_);
        return bestaetigt_;
    }

private:
    struct Auftrag {
        enum class Art : uint8_t { Beginn, Zeile, Bestaetigen, Verwerfen } art = Art::Zeile;
        int32_t kid = 0, gid = 0;
        double tag = 0;
        uint64_t nr = 0;
        std::array<float, 96> werte;
    };

    // Queues a job, filled while the queue is held.
    template <class F>
    void gib(Auftrag::Art art, F fuelle) {
        std::unique_lock<std::mutex> l(m_);
        wirfFehler(l);
        Auftrag& a = schlange_.emplace_back();
        a.art = art;
        fuelle(a);
        // A busy writer takes the job when its batch is done.
        if (!beschaeftigt_) arbeit_.notify_one();
    }

    // Raises a failure of the writer; the jobs handed over since are void.
    void wirfFehler(std::unique_lock<std::mutex>&) {
        if (!fehler_) return;
        std::exception_ptr f = fehler_;
        fehler_ = nullptr;
        schlange_.clear();
        std::rethrow_exception(f);
    }

    void fuehreAus(const Auftrag& a) {
        switch (a.art) {
        case Auftrag::Art::Beginn:
            gDBVerbindung.beginTrans();
            offen_ = true;
            break;
        case Auftrag::Art::Zeile: {
            auto zugriff = gDBVerbindung.zugriff();
            schreibeInTabelle(c_, a.kid, a.gid, a.tag, a.werte.data(), 96);
            break;
        }
        case Auftrag::Art::Bestaetigen: {
            gDBVerbindung.commitTrans();
            offen_ = false;
            std::lock_guard<std::mutex> l(m_);
            bestaetigt_ = a.nr;
            leer_.notify_all();
            break;
        }
        case Auftrag::Art::Verwerfen: rolleZurueck(); break;
        }
    }

    // Rolls back the day step this thread began and did not end.
    void rolleZurueck() noexcept {
        if (!offen_) return;
        offen_ = false;
        try {
            // Only on the open of the file the step was begun on.
            if (gDBVerbindung.isOpen() && gDBVerbindung.oeffnungsNummer() == oeffnung_ &&
                gDBVerbindung.transaktionsTiefe() > 0)
                gDBVerbindung.rollbackTrans();
        } catch (...) {
        }
    }

    void lauf() {
        std::vector<Auftrag> stapel;
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            arbeit_.wait(l, [&] { return ende_ || !schlange_.empty(); });
            if (schlange_.empty()) break;
            stapel.swap(schlange_);
            beschaeftigt_ = true;
            const bool verworfen = fehler_ != nullptr;
            l.unlock();
            std::exception_ptr f;
            for (size_t i = 0; i < stapel.size() && !verworfen && !f; ++i) {
                try {
                    fuehreAus(stapel[i]);
                } catch (...) {
                    f = std::current_exception();
                    rolleZurueck();
                }
            }
            stapel.clear();
            l.lock();
            if (f && !fehler_) fehler_ = f;
            beschaeftigt_ = false;
            leer_.notify_all();
        }
        l.unlock();
        // A day step left open at the end is not committed.
        rolleZurueck();
    }

    Laufcache& c_;
    const uint64_t oeffnung_;
    std::mutex m_;
    std::condition_variable arbeit_, leer_;
    std::vector<Auftrag> schlange_;
    bool beschaeftigt_ = false;
    bool ende_ = false;
    uint64_t bestaetigt_ = 0;
    std::exception_ptr fehler_;
    bool offen_ = false; // used by the writer thread only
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
    // customer-day. `offen` holds those of the day step under way, `vorig`
    // those of the day step handed over last (number vorigNr, its commit may
    // still be under way), `gesichert` those of the committed steps before;
    // the rows of the committed ones are written when the day loop ends
    // (schreibeUebertraege).
    struct Uebertrag {
        int32_t kid = 0, gid = 0;
        double tag = 0;
        std::array<float, 48> werte{};
    };
    std::unordered_map<uint64_t, Uebertrag> gesichert;
    std::unordered_map<uint64_t, Uebertrag> vorig;
    std::unordered_map<uint64_t, Uebertrag> offen;
    uint64_t schrittNr = 0, vorigNr = 0;
    // The 96-value rows of the day step under way, per group and day and by
    // customer (a customer written twice keeps its last row); the day sums
    // are formed from them when the step is handed over, in the order of the
    // table's key.
    using Tagesschluessel = std::pair<int32_t, double>;
    struct OffeneZeile {
        int32_t gid = 0;
        double tag = 0;
        int32_t kid = 0;
        std::array<float, 96> werte{};
    };
    std::vector<OffeneZeile> offeneZeilen;
    // The day sums of the committed day steps, and of the step vorigNr.
    std::map<Tagesschluessel, Datenbankarbeit::Tagessummen> summen, vorigSummen;
    // The writer of the day steps (while a day loop or a day step lasts);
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
        c.vorigSummen.erase({gid, tag});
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
        const uint64_t schluessel = uebertragsSchluessel(kundenID, gruppenID);
        const Laufcache::Uebertrag* u = nullptr;
        for (const auto* kette : {&c.vorig, &c.gesichert}) {
            auto it = kette->find(schluessel);
            if (it != kette->end() && it->second.tag == tag) {
                u = &it->second;
                break;
            }
        }
        if (u) {
            std::array<float, kViertelstundenTag> werte{};
            std::copy(u->werte.begin(), u->werte.end(), werte.begin());
            kt.gSpeicherheizung->setzeTageswerte(werte);
        } else {
            // The stored row may be one of this day step the writer still
            // holds (a customer twice in the list).
            if (c.schreiber && c.offen.count(schluessel)) c.schreiber->warte();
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

namespace {

// The day sums of a day step's rows: per group and day, in the order of the
// key; of a customer written twice its last row.
std::map<Laufcache::Tagesschluessel, Datenbankarbeit::Tagessummen> bildeSummen(std::vector<Laufcache::OffeneZeile>& zeilen) {
    std::map<Laufcache::Tagesschluessel, Datenbankarbeit::Tagessummen> summen;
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
        summen[{zeilen[i].gid, zeilen[i].tag}] = s;
        i = j;
    }
    zeilen.clear();
    return summen;
}

// The day step handed over last counts (its spill-overs and sums) when its
// commit went through; either way it is no longer pending.
void gleicheAb(Laufcache& c, bool bestaetigt) {
    if (bestaetigt) {
        for (auto& [k, u] : c.vorig) c.gesichert[k] = u;
        for (auto& [k, s] : c.vorigSummen) c.summen[k] = s;
    }
    c.vorig.clear();
    c.vorigSummen.clear();
    c.vorigNr = 0;
}

// Waits for the writer to finish every job and settles the pending step;
// the writer's failure is returned, not raised.
std::exception_ptr leereSchreiber(Laufcache& c) noexcept {
    if (!c.schreiber) return nullptr;
    std::exception_ptr f;
    try {
        c.schreiber->warte();
    } catch (...) {
        f = std::current_exception();
    }
    if (c.vorigNr != 0) gleicheAb(c, c.schreiber->bestaetigt() >= c.vorigNr);
    return f;
}

// The run object of a day step under way: gone (or without its writer) only
// when the file was closed and opened again in the middle of the step.
Laufcache& laufDesSchritts() {
    auto& c = laufObjekt();
    if (!c || !c->schreiber) throw db::DbFehler(db::kProviderFehler, db::kEngineAllgemein, "No transaction is active.");
    return *c;
}

} // namespace

Tagesschritt::Tagesschritt() {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    if (!c.schreiber) {
        c.schreiber = std::make_unique<Zeilenschreiber>(c);
        eigenerSchreiber_ = true;
    }
    c.offen.clear();
    c.offeneZeilen.clear();
    try {
        c.schreiber->beginne();
    } catch (...) {
        raeumeAuf();
        throw;
    }
}

Tagesschritt::~Tagesschritt() {
    if (beendet_) return;
    auto& c = laufObjekt();
    if (c && c->schreiber) {
        try {
            c->schreiber->verwirf();
        } catch (...) {
        }
    }
    raeumeAuf();
}

void Tagesschritt::abschliessen() {
    Laufcache& c = laufDesSchritts();
    const uint64_t nr = ++c.schrittNr;
    c.schreiber->bestaetige(nr);
    auto summen = bildeSummen(c.offeneZeilen);
    // The step before takes its place in the run only once it is committed;
    // so at most one day step waits for its commit while the next is
    // computed.
    if (c.vorigNr != 0) gleicheAb(c, c.schreiber->warteAuf(c.vorigNr));
    c.vorig.swap(c.offen);
    c.offen.clear();
    c.vorigSummen = std::move(summen);
    c.vorigNr = nr;
    if (eigenerSchreiber_) {
        gleicheAb(c, c.schreiber->warteAuf(nr));
        c.schreiber.reset();
    }
    beendet_ = true;
}

void Tagesschritt::verwerfen() {
    beendet_ = true;
    Laufcache& c = laufDesSchritts();
    std::exception_ptr f;
    try {
        c.schreiber->verwirf();
    } catch (...) {
        f = std::current_exception();
    }
    std::exception_ptr g = raeumeAuf();
    if (f) std::rethrow_exception(f);
    if (g) std::rethrow_exception(g);
}

std::exception_ptr Tagesschritt::raeumeAuf() noexcept {
    auto& c = laufObjekt();
    if (!c) return nullptr;
    std::exception_ptr f = leereSchreiber(*c);
    c->offen.clear();
    c->offeneZeilen.clear();
    if (eigenerSchreiber_) c->schreiber.reset();
    return f;
}

void beginneTagesschleife() {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    if (!c.schreiber) c.schreiber = std::make_unique<Zeilenschreiber>(c);
}

const Kundenzeile& kundenzeile(int32_t kundenID) {
    Laufcache& c = cache();
    auto it = c.kunden.find(kundenID);
    if (it != c.kunden.end()) return it->second;
    Kundenzeile zeile{};
    Datenbankarbeit::leseKundenDatensatz(zeile, kundenID);
    return c.kunden.emplace(kundenID, std::move(zeile)).first->second;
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

void schreibeUebertraege() {
    Laufcache& c = cache();
    // The day steps handed over are committed (or failed) first.
    std::exception_ptr f = leereSchreiber(c);
    c.schreiber.reset();
    c.offen.clear();
    if (!c.gesichert.empty()) {
        bereiteAnweisungenVor(c);
        db::Transaktion t(gDBVerbindung);
        for (auto& [k, u] : c.gesichert) schreibeZeile(c, u.kid, u.gid, u.tag, u.werte.data(), 48);
        t.commit();
        c.gesichert.clear();
    }
    if (f) std::rethrow_exception(f);
}

} // namespace KundenTagesPrognose
} // namespace tembra
