#include "engine/Tagesspeicher.h"

#include "data/Programmzustand.h"
#include "engine/Laufcache.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

namespace tembra {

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
    neuerTag_ = verbindung_.prepare(einfuegen + " into Prognose (Datum,kid,gid," + pSpalten(96) + ") values (?,?,?" +
                                    fragezeichen + ")");
    schreibeFolgetag_ = verbindung_.prepare("update Prognose set " + setzeHaelfte + " where Datum=? and kid=? and gid=?");
    neuerFolgetag_ = verbindung_.prepare(einfuegen + " into Prognose (Datum,kid,gid," + pSpalten(48) +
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

// The day sums of a day step's rows: per group and day, in the order of the
// key; of a customer written twice its last row. The rows are left sorted
// in that order (a customer written twice keeps its rows in computed order).
std::map<std::pair<int32_t, double>, Datenbankarbeit::Tagessummen> bildeSummen(std::vector<OffeneZeile>& zeilen) {
    std::map<std::pair<int32_t, double>, Datenbankarbeit::Tagessummen> summen;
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

} // namespace

Tagesspeicher::Tagesspeicher() = default;

Tagesspeicher::~Tagesspeicher() {
    try {
        if (gDBVerbindung.isOpen()) schreibeUebertraege();
    } catch (...) {
    }
}

void Tagesspeicher::merke(int32_t kid, int32_t gid, double tag, const std::array<float, 96>& werte,
                          const std::array<float, 48>& folgetag) {
    auto& u = offen_[uebertragsSchluessel(kid, gid)];
    u.kid = kid;
    u.gid = gid;
    u.tag = tag + 1;
    u.werte = folgetag;
    auto& z = offeneZeilen_.emplace_back();
    z.gid = gid;
    z.tag = tag;
    z.kid = kid;
    z.werte = werte;
}

const Uebertrag* Tagesspeicher::uebertrag(int32_t kid, int32_t gid, double tag) const {
    const uint64_t schluessel = uebertragsSchluessel(kid, gid);
    for (const auto* kette : {&vorig_, &gesichert_}) {
        auto it = kette->find(schluessel);
        if (it != kette->end() && it->second.tag == tag) return &it->second;
    }
    return nullptr;
}

const OffeneZeile* Tagesspeicher::offeneZeile(int32_t kid, int32_t gid, double tag) const {
    if (!offen_.count(uebertragsSchluessel(kid, gid))) return nullptr;
    for (auto it = offeneZeilen_.rbegin(); it != offeneZeilen_.rend(); ++it)
        if (it->kid == kid && it->gid == gid && it->tag == tag) return &*it;
    return nullptr;
}

void Tagesspeicher::warteAufTag(double tag) {
    if (vorigNr_ != 0 && vorigTag_ == tag && schreiber_) schreiber_->warte();
}

// The day step handed over last counts (its spill-overs, sums and day) when
// its commit went through; either way it is no longer pending.
void Tagesspeicher::gleicheAb(bool bestaetigt) {
    if (bestaetigt) {
        for (auto& [k, u] : vorig_) gesichert_[k] = u;
        for (auto& [k, s] : vorigSummen_) summen_[k] = s;
        gesichertBis_ = vorigTag_;
    }
    vorig_.clear();
    vorigSummen_.clear();
    vorigNr_ = 0;
}

// Waits for the writer to finish the day handed over and settles it; the
// writer's failure is returned, not raised.
std::exception_ptr Tagesspeicher::leereSchreiber() noexcept {
    if (!schreiber_) return nullptr;
    std::exception_ptr f;
    try {
        schreiber_->warte();
    } catch (...) {
        f = std::current_exception();
    }
    if (vorigNr_ != 0) gleicheAb(schreiber_->bestaetigt() >= vorigNr_);
    return f;
}

void Tagesspeicher::beginneTagesschleife() {
    if (!schreiber_) schreiber_ = std::make_unique<Zeilenschreiber>();
}

void Tagesspeicher::beginneSchritt(bool& eigenerSchreiber) {
    eigenerSchreiber = !schreiber_;
    if (eigenerSchreiber) schreiber_ = std::make_unique<Zeilenschreiber>();
    offen_.clear();
    offeneZeilen_.clear();
}

void Tagesspeicher::gibSchrittAb(double tag, bool eigenerSchreiber) {
    Tagesauftrag auftrag;
    auftrag.nr = ++schrittNr_;
    auto summen = bildeSummen(offeneZeilen_);
    auftrag.zeilen = std::move(offeneZeilen_);
    offeneZeilen_.clear();
    // The step before takes its place in the run only once it is committed;
    // so at most one day step waits for its commit while the next is
    // computed.
    std::exception_ptr f;
    try {
        schreiber_->gib(std::move(auftrag));
    } catch (...) {
        f = std::current_exception();
    }
    if (vorigNr_ != 0) gleicheAb(!f);
    if (f) {
        verwirfSchritt(eigenerSchreiber);
        std::rethrow_exception(f);
    }
    vorig_.swap(offen_);
    offen_.clear();
    vorigSummen_ = std::move(summen);
    vorigNr_ = auftrag.nr;
    vorigTag_ = tag;
    if (eigenerSchreiber) {
        f = leereSchreiber();
        schreiber_.reset();
        if (f) std::rethrow_exception(f);
    }
}

void Tagesspeicher::verwirfSchritt(bool eigenerSchreiber) noexcept {
    // The day's rows were never handed over: nothing of it is written.
    offen_.clear();
    offeneZeilen_.clear();
    if (eigenerSchreiber) {
        (void)leereSchreiber();
        schreiber_.reset();
    }
}

bool Tagesspeicher::tagessummenDesLaufs(int32_t gruppenID, double tag, Datenbankarbeit::Tagessummen& summen) const {
    if (!gDBVerbindung.isOpen()) return false;
    auto it = summen_.find({gruppenID, std::floor(tag)});
    if (it == summen_.end()) return false;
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

void Tagesspeicher::schreibeUebertraege() {
    // The day handed over last is committed (or failed) first; the
    // spill-overs of the committed days are written either way, so the
    // table stands as after a run that ended on the last committed day.
    std::exception_ptr f = leereSchreiber();
    offen_.clear();
    if (!gesichert_.empty()) {
        Tagesauftrag auftrag;
        auftrag.nr = ++schrittNr_;
        for (auto& [k, u] : gesichert_) {
            auftrag.uebertraege.push_back(u);
            // Rows of the day written otherwise: its sums come from the table.
            summen_.erase({u.gid, u.tag});
        }
        gesichert_.clear();
        try {
            if (!schreiber_) schreiber_ = std::make_unique<Zeilenschreiber>();
            schreiber_->gib(std::move(auftrag));
            schreiber_->warte();
        } catch (...) {
            if (!f) f = std::current_exception();
        }
    }
    schreiber_.reset();
    if (f) std::rethrow_exception(f);
}

Tagesschritt::Tagesschritt(Tagesspeicher& speicher, double tag) : speicher_(speicher), tag_(std::floor(tag)) {
    speicher_.beginneSchritt(eigenerSchreiber_);
}

Tagesschritt::~Tagesschritt() {
    if (!beendet_) speicher_.verwirfSchritt(eigenerSchreiber_);
}

void Tagesschritt::abschliessen() {
    beendet_ = true;
    speicher_.gibSchrittAb(tag_, eigenerSchreiber_);
}

void Tagesschritt::verwerfen() {
    beendet_ = true;
    speicher_.verwirfSchritt(eigenerSchreiber_);
}

} // namespace tembra
