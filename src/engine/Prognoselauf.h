#pragma once
// The run object: what lives as long as one forecast run. The run's entry
// points (the customer-list run and the group run, and through them the
// repeat of a past run and the batch job) create it and pass it down; its
// members keep the names the runs give them.
#include "data/Meldungszeilen.h"
#include "engine/Laufcache.h"
#include "engine/Tagesspeicher.h"
#include "results/Excelarbeit.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tembra {

class Prognoselauf {
public:
    // The run begins with the days its caller gave: its status is 0, the
    // progress window's "Abbrechen" sets this run's gPrognoseStatus to -1,
    // and the lower layers' message lines go to the run's workbook.
    Prognoselauf(double erster, double letzter);
    // However the run ends: the spill-overs of its committed days are
    // written, its writer ends, the message writer installed before is
    // back, "Abbrechen" reaches no run, and the write-ahead log is copied
    // into the database file and emptied.
    ~Prognoselauf();
    Prognoselauf(const Prognoselauf&) = delete;
    Prognoselauf& operator=(const Prognoselauf&) = delete;

    // The first and the last day of the run (pseudo-days 2 and 83 in
    // generator mode): as given, asked or narrowed to what the weather data
    // and a failed or cancelled day allow. A group call's groups share them.
    double first = 0;
    double last = 0;
    // The day the running day loop or output loop is at (day number; in
    // generator mode the pseudo-day).
    double gPrognoseTag = 0;
    // Quarter-hour sums of the day being written out: elements 0..95 (96
    // unused).
    std::array<float, 97> gTagesErgebnisse{};
    // First [0] and last [1] day a group run computes.
    std::array<double, 2> gFahrplanZeitraum{};
    // The group whose sums the output loops read (0 for a customer-list run).
    int32_t gAktuelleGruppe = 0;
    // 0 while computing, -1 once the user clicked "Abbrechen", 2 while a
    // group run saves.
    int16_t gPrognoseStatus = 0;
    // Set when the user gave up a step of a group run that kept failing; the
    // group call then ends.
    bool gLaufAufgegeben = false;
    // The workbook of the run: the result workbook or, for a group relevant
    // for schedules, its schedule workbook; with its path and message row.
    Excelarbeit::Ergebnismappe gErgebnisMappe;

    // What the run reads once, and its day store with the writer.
    Laufcache& cache() { return *cache_; }
    Tagesspeicher& speicher() { return *speicher_; }
    // A group of a group run begins: it reads afresh and has a day store of
    // its own (the one before writes its spill-overs first).
    void beginneNeu();

private:
    std::unique_ptr<Laufcache> cache_;
    std::unique_ptr<Tagesspeicher> speicher_;
    MeldungsSchreiber vorher_;
};

} // namespace tembra
