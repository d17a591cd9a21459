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
#include <optional>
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

// A 96-value row of a day step: group, day, customer and its quarters.
struct OffeneZeile {
    int32_t gid = 0;
    double tag = 0;
    int32_t kid = 0;
    std::array<float, 96> werte{};
};

// The spill-over of a customer-day into the next morning (p01 to p48).
struct Uebertrag {
    int32_t kid = 0, gid = 0;
    double tag = 0;
    std::array<float, 48> werte{};
};

// A whole day handed to the writer: the rows of a day step, or the
// spill-over rows written when a day loop ends.
struct Tagesauftrag {
    uint64_t nr = 0;
    std::vector<OffeneZeile> zeilen;
    std::vector<Uebertrag> uebertraege;
};

// The writer of the day steps: a thread with a connection of its own to
// the database file, so that what it writes never shares a transaction with
// a window or an import, and a failed day undoes nothing but its own rows.
// It is handed one whole day at a time and writes it in one transaction
// (begun immediately, so another program's lock is waited for); the next
// day is handed over only once the day before is committed, so at most one
// day waits for its commit while the next one is computed. A failure is
// raised on the computing thread at the next hand-over or wait.
class Zeilenschreiber {
public:
    Zeilenschreiber() {
        verbindung_.oeffneNeben(gDBVerbindung);
        bereiteVor();
        faden_ = std::thread([this] { lauf(); });
    }
    // A day handed over is still written; then the connection closes.
    ~Zeilenschreiber() {
        {
            std::lock_guard<std::mutex> l(m_);
            ende_ = true;
        }
        arbeit_.notify_one();
        faden_.join();
    }
    Zeilenschreiber(const Zeilenschreiber&) = delete;
    Zeilenschreiber& operator=(const Zeilenschreiber&) = delete;

    // Hands a day over once the day before is committed; raises the failure
    // of a day before.
    void gib(Tagesauftrag&& a) {
        std::unique_lock<std::mutex> l(m_);
        frei_.wait(l, [&] { return !auftrag_ && !beschaeftigt_; });
        wirfFehler();
        auftrag_ = std::move(a);
        arbeit_.notify_one();
    }
    // Returns when every day handed over is written; raises a failure.
    void warte() {
        std::unique_lock<std::mutex> l(m_);
        frei_.wait(l, [&] { return !auftrag_ && !beschaeftigt_; });
        wirfFehler();
    }
    // The number of the day committed last.
    uint64_t bestaetigt() {
        std::lock_guard<std::mutex> l(m_);
        return bestaetigt_;
    }

private:
    void wirfFehler() {
        if (!fehler_) return;
        std::exception_ptr f = fehler_;
        fehler_ = nullptr;
        std::rethrow_exception(f);
    }

    void bereiteVor();
    void schreibe(const Tagesauftrag& a);
    void schreibeInTabelle(int32_t kid, int32_t gid, double tag, const float* werte, int anzahl);

    void lauf() {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            arbeit_.wait(l, [&] { return ende_ || auftrag_; });
            if (!auftrag_) break;
            Tagesauftrag a = std::move(*auftrag_);
            auftrag_.reset();
            beschaeftigt_ = true;
            l.unlock();
            std::exception_ptr f;
            try {
                schreibe(a);
            } catch (...) {
                f = std::current_exception();
            }
            l.lock();
            beschaeftigt_ = false;
            if (f) fehler_ = f;
            else bestaetigt_ = a.nr;
            frei_.notify_all();
        }
    }

    db::Verbindung verbindung_;
    // The writes of a day's row and of the next day's row, on verbindung_.
    db::Anweisung schreibeTag_, neuerTag_, schreibeFolgetag_, neuerFolgetag_;
    bool eindeutigerSchluessel_ = false;
    std::mutex m_;
    std::condition_variable arbeit_, frei_;
    std::optional<Tagesauftrag> auftrag_;
    bool beschaeftigt_ = false;
    bool ende_ = false;
    uint64_t bestaetigt_ = 0;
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
    // The read of a stored row, on the program's connection.
    db::Anweisung leseZeile;
    // The spill-over into the next morning, per customer and group, kept in
    // memory while the run computes its days: the next day starts from it
    // and stores it with its own 96 values, so a row is written once per
    // customer-day. `offen` holds those of the day step under way, `vorig`
    // those of the day step handed over last (number vorigNr, day vorigTag;
    // its commit may still be under way), `gesichert` those of the committed
    // steps before; the rows of the committed ones are written when the day
    // loop ends (schreibeUebertraege).
    std::unordered_map<uint64_t, Uebertrag> gesichert;
    std::unordered_map<uint64_t, Uebertrag> vorig;
    std::unordered_map<uint64_t, Uebertrag> offen;
    uint64_t schrittNr = 0, vorigNr = 0;
    double vorigTag = 0;
    // The day of the step committed last (0: none yet).
    double gesichertBis = 0;
    // The 96-value rows of the day step under way, per group and day and by
    // customer (a customer written twice keeps its last row); the day sums
    // are formed from them when the step is handed over, in the order of the
    // table's key, and the whole day goes to the writer in that order.
    using Tagesschluessel = std::pair<int32_t, double>;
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

std::string spaltenListe(int bis) {
    std::string alle;
    for (int nn = 1; nn <= bis; ++nn) alle += (nn > 1 ? "," : "") + pSpalte(nn);
    return alle;
}

void bereiteAnweisungenVor(Laufcache& c) {
    if (c.leseZeile.isValid()) return;
    c.leseZeile = gDBVerbindung.prepare("select " + spaltenListe(96) + " from Prognose where kid=? and gid=? and Datum=?");
}

} // namespace

void Zeilenschreiber::bereiteVor() {
    std::string fragezeichen, fragezeichenHaelfte, setzeTag, setzeHaelfte;
    for (int nn = 1; nn <= 96; ++nn) {
        const std::string p = pSpalte(nn);
        fragezeichen += ",?";
        setzeTag += (nn > 1 ? "," : "") + p + "=?";
        if (nn <= 48) {
            fragezeichenHaelfte += ",?";
            setzeHaelfte += (nn > 1 ? "," : "") + p + "=?";
        } else {
            setzeHaelfte += "," + p + "=0";
        }
    }
    eindeutigerSchluessel_ = false;
    {
        db::Recordset idx(verbindung_, "pragma index_list(Prognose)");
        for (; !idx.eof(); idx.moveNext())
            if (idx.fieldIndex("unique") >= 0 && idx.field("unique").alsLong() != 0) eindeutigerSchluessel_ = true;
    }
    // Without the table's unique key (an older file) an insert would add a
    // second row, so the update comes first there.
    const std::string einfuegen = eindeutigerSchluessel_ ? "insert or ignore" : "insert";
    schreibeTag_ = verbindung_.prepare("update Prognose set " + setzeTag + " where Datum=? and kid=? and gid=?");
    neuerTag_ = verbindung_.prepare(einfuegen + " into Prognose (Datum,kid,gid," + spaltenListe(96) + ") values (?,?,?" +
                                    fragezeichen + ")");
    schreibeFolgetag_ = verbindung_.prepare("update Prognose set " + setzeHaelfte + " where Datum=? and kid=? and gid=?");
    neuerFolgetag_ = verbindung_.prepare(einfuegen + " into Prognose (Datum,kid,gid," + spaltenListe(48) +
                                         ") values (?,?,?" + fragezeichenHaelfte + ")");
}

void Zeilenschreiber::schreibe(const Tagesauftrag& a) {
    db::Transaktion t(verbindung_);
    for (const OffeneZeile& z : a.zeilen) schreibeInTabelle(z.kid, z.gid, z.tag, z.werte.data(), 96);
    for (const Uebertrag& u : a.uebertraege) schreibeInTabelle(u.kid, u.gid, u.tag, u.werte.data(), 48);
    t.commit();
}

// Writes a row of Prognose: all 96 quarters, or (anzahl 48) the spill-over
// into p01 to p48 with the rest 0. A row of that key is replaced, never
// added to. The values are bound straight from the engine's array.
void Zeilenschreiber::schreibeInTabelle(int32_t kid, int32_t gid, double tag, const float* werte, int anzahl) {
    db::Anweisung& aendere = anzahl == 96 ? schreibeTag_ : schreibeFolgetag_;
    db::Anweisung& neu = anzahl == 96 ? neuerTag_ : neuerFolgetag_;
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
    if (eindeutigerSchluessel_) {
        // Normally there is no row yet: insert, and update only when the
        // insert met one.
        if (einfuegen() == 0) ueberschreiben();
        return;
    }
    if (ueberschreiben() == 0) einfuegen();
}

namespace {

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

// The row of the day step under way for the customer, group and day (the
// last one written), or none.
const OffeneZeile* offeneZeile(const Laufcache& c, int32_t kid, int32_t gid, double tag) {
    if (!c.offen.count(uebertragsSchluessel(kid, gid))) return nullptr;
    for (auto it = c.offeneZeilen.rbegin(); it != c.offeneZeilen.rend(); ++it)
        if (it->kid == kid && it->gid == gid && it->tag == tag) return &*it;
    return nullptr;
}

int16_t letzteSpeicherZeile(const Ladezeiten& lz) {
    const double c = lz[0][0];
    const int nF = static_cast<int>(konv::fix(c));
    const int nZ = static_cast<int>(konv::rundeHalbGerade((c - nF) * 10));
    return static_cast<int16_t>(nF + nZ + 2);
}

// Writes the customer-day's values into the row of the day (all 96
// quarters; a row that exists is overwritten, so every key has one row) and
// keeps the main heater's spill-over into the next morning for the next day.
void speichereViertelstunden(Laufcache& c, Kundentag& kt, int32_t kundenID, int32_t gruppenID, double tag, bool zweiHeizungen) {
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
    // The day's row waits in memory until the day step hands the whole day
    // to the writer.
    auto& z = c.offeneZeilen.emplace_back();
    z.gid = gruppenID;
    z.tag = tag;
    z.kid = kundenID;
    z.werte = tagWerte;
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
        const Uebertrag* u = nullptr;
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
            // The row may be one of this day step (a customer twice in the
            // list): it is still in memory. Else it is the stored one.
            std::array<float, kViertelstundenTag> werte{};
            if (const OffeneZeile* z = offeneZeile(c, kundenID, gruppenID, tag)) {
                for (size_t i = 0; i < 96; ++i) werte[i] = std::isnan(z->werte[i]) ? 0.0f : z->werte[i];
                kt.gSpeicherheizung->setzeTageswerte(werte);
            } else {
                if (c.vorigNr != 0 && c.vorigTag == tag && c.schreiber) c.schreiber->warte();
                db::Recordset rs = c.leseZeile.query({db::Wert(kundenID), db::Wert(gruppenID), db::Wert(tag)});
                if (!rs.eof()) {
                    for (int i = 0; i < 96; ++i)
                        werte[static_cast<size_t>(i)] = rs.isNull(i) ? 0.0f : rs.field(i).alsSingle();
                    kt.gSpeicherheizung->setzeTageswerte(werte);
                }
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
// key; of a customer written twice its last row. The rows are left sorted
// in that order (a customer written twice keeps its rows in computed order).
std::map<Laufcache::Tagesschluessel, Datenbankarbeit::Tagessummen> bildeSummen(std::vector<OffeneZeile>& zeilen) {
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
    return summen;
}

// The day step handed over last counts (its spill-overs, sums and day) when
// its commit went through; either way it is no longer pending.
void gleicheAb(Laufcache& c, bool bestaetigt) {
    if (bestaetigt) {
        for (auto& [k, u] : c.vorig) c.gesichert[k] = u;
        for (auto& [k, s] : c.vorigSummen) c.summen[k] = s;
        c.gesichertBis = c.vorigTag;
    }
    c.vorig.clear();
    c.vorigSummen.clear();
    c.vorigNr = 0;
}

// Waits for the writer to finish the day handed over and settles it; the
// writer's failure is returned, not raised.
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
    if (!c || !c->schreiber) throw db::DbFehler(db::kProviderFehler, db::kEngineAllgemein, "Es läuft keine Transaktion.");
    return *c;
}

} // namespace

Tagesschritt::Tagesschritt(double tag) : tag_(std::floor(tag)) {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    if (!c.schreiber) {
        c.schreiber = std::make_unique<Zeilenschreiber>();
        eigenerSchreiber_ = true;
    }
    c.offen.clear();
    c.offeneZeilen.clear();
}

Tagesschritt::~Tagesschritt() {
    if (beendet_) return;
    raeumeAuf();
}

void Tagesschritt::abschliessen() {
    beendet_ = true;
    Laufcache& c = laufDesSchritts();
    Tagesauftrag auftrag;
    auftrag.nr = ++c.schrittNr;
    auto summen = bildeSummen(c.offeneZeilen);
    auftrag.zeilen = std::move(c.offeneZeilen);
    c.offeneZeilen.clear();
    // The step before takes its place in the run only once it is committed;
    // so at most one day step waits for its commit while the next is
    // computed.
    std::exception_ptr f;
    try {
        c.schreiber->gib(std::move(auftrag));
    } catch (...) {
        f = std::current_exception();
    }
    if (c.vorigNr != 0) gleicheAb(c, !f);
    if (f) {
        raeumeAuf();
        std::rethrow_exception(f);
    }
    c.vorig.swap(c.offen);
    c.offen.clear();
    c.vorigSummen = std::move(summen);
    c.vorigNr = auftrag.nr;
    c.vorigTag = tag_;
    if (eigenerSchreiber_) {
        f = leereSchreiber(c);
        c.schreiber.reset();
        if (f) std::rethrow_exception(f);
    }
}

void Tagesschritt::verwerfen() {
    beendet_ = true;
    raeumeAuf();
}

void Tagesschritt::raeumeAuf() noexcept {
    auto& c = laufObjekt();
    if (!c) return;
    // The day's rows were never handed over: nothing of it is written.
    c->offen.clear();
    c->offeneZeilen.clear();
    if (eigenerSchreiber_) {
        (void)leereSchreiber(*c);
        c->schreiber.reset();
    }
}

void beginneTagesschleife() {
    Laufcache& c = cache();
    bereiteAnweisungenVor(c);
    if (!c.schreiber) c.schreiber = std::make_unique<Zeilenschreiber>();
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

double gesichertBis() {
    auto& c = laufObjekt();
    return c ? c->gesichertBis : 0;
}

void schreibeUebertraege() {
    Laufcache& c = cache();
    // The day handed over last is committed (or failed) first; the
    // spill-overs of the committed days are written either way, so the
    // table stands as after a run that ended on the last committed day.
    std::exception_ptr f = leereSchreiber(c);
    c.offen.clear();
    if (!c.gesichert.empty()) {
        Tagesauftrag auftrag;
        auftrag.nr = ++c.schrittNr;
        for (auto& [k, u] : c.gesichert) {
            auftrag.uebertraege.push_back(u);
            // Rows of the day written otherwise: its sums come from the table.
            c.summen.erase({u.gid, u.tag});
        }
        c.gesichert.clear();
        try {
            if (!c.schreiber) c.schreiber = std::make_unique<Zeilenschreiber>();
            c.schreiber->gib(std::move(auftrag));
            c.schreiber->warte();
        } catch (...) {
            if (!f) f = std::current_exception();
        }
    }
    c.schreiber.reset();
    if (f) std::rethrow_exception(f);
}

} // namespace KundenTagesPrognose
} // namespace tembra
