#include "engine/Prognoselauf.h"

#include "data/Programmzustand.h"
#include "platform/ui/Fortschritt.h"

namespace tembra {

Prognoselauf::Prognoselauf(double erster, double letzter)
    : first(erster), last(letzter), cache_(std::make_unique<Laufcache>()), speicher_(std::make_unique<Tagesspeicher>()) {
    ui::setzePrognoseAbbruch([this] { gPrognoseStatus = -1; });
    vorher_ = setzeMeldungsSchreiber(
        [this](const std::string& z) { Excelarbeit::schreibeMeldungInMappe(gErgebnisMappe, z); });
}

Prognoselauf::~Prognoselauf() {
    speicher_.reset();
    cache_.reset();
    ui::setzePrognoseAbbruch(nullptr);
    setzeMeldungsSchreiber(std::move(vorher_));
    // The write-ahead log is copied into the file and emptied, so a long run
    // leaves no large log behind.
    if (gDBVerbindung.isOpen()) gDBVerbindung.checkpoint();
}

void Prognoselauf::beginneNeu() {
    speicher_.reset();
    speicher_ = std::make_unique<Tagesspeicher>();
    cache_ = std::make_unique<Laufcache>();
}

} // namespace tembra
