#pragma once
// What a forecast run reads once and keeps while it computes: the customer
// rows (the recorded values while a past run is repeated), the day's mean
// temperatures, the weather rows, the load models' fields, the windows a
// load model gives for a location and day, and the read of a stored row of
// Prognose. It belongs to the run object (Prognoselauf): every run reads
// afresh, so a change made between two runs shows in the next one.
#include "data/Typen.h"
#include "engine/Datenbankarbeit.h"
#include "loadmodels/Lademodelldaten.h"
#include "loadmodels/Ladezeiten.h"
#include "platform/db/Verbindung.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace tembra {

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

class Laufcache {
public:
    // The customer row, read once per run.
    const Kundenzeile& kundenzeile(int32_t kundenID);
    // The day's mean temperature at the location, read once per run.
    float tagesmittel(int32_t oid, double tag);
    // The model's windows for the location and day, evaluated once per run
    // and day; with its direct-heating values when a controlled electric
    // heating needs them (direkt). The day and the day before are kept.
    Modelltag& modelltag(int32_t mid, int32_t oid, double tag, bool direkt);
    // The stored row of Prognose for (kid, gid, Datum), on the program's
    // connection.
    db::Anweisung& leseZeile();

    Datenbankarbeit::Wettercache wetter;
    lademodell::Feldcache modellfelder;

private:
    std::unordered_map<int32_t, Kundenzeile> kunden_;
    std::map<std::pair<int32_t, double>, float> tagesmittel_;
    std::map<std::tuple<int32_t, int32_t, double>, Modelltag> modelltage_;
    double modelltageTag_ = 0;
    db::Anweisung leseZeile_;
};

// The p column of quarter nn (1 to 96): "p01" ... "p96".
std::string pSpalte(int nn);
// "p01,p02,...": the p columns 1 to bis.
std::string pSpalten(int bis);

} // namespace tembra
