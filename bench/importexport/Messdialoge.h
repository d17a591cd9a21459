#pragma once
// What the export and import benchmarks share: the Qt windows with each turn
// of the event loop timed, and a data folder filled with customers.
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/qt/QtDialoge.h"
#include "testhilfe/Ordner.h"

// QtDialoge.h reads these widgets through QPointer.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace tembra::bench {

using Uhr = std::chrono::steady_clock;

// The Qt windows, with the longest stretch between two turns of the event
// loop measured and the closing message answered without a box.
class GemesseneDialoge : public ui::QtDialoge {
public:
    using ui::QtDialoge::QtDialoge;
    Uhr::time_point letzte;
    double laengste = 0;
    int runden = 0;
    void beginne() {
        letzte = Uhr::now();
        laengste = 0;
        runden = 0;
    }
    void messe() {
        const auto jetzt = Uhr::now();
        laengste = std::max(laengste, std::chrono::duration<double>(jetzt - letzte).count());
        letzte = jetzt;
    }
    void ereignisseVerarbeiten() override {
        messe();
        ++runden;
        ui::QtDialoge::ereignisseVerarbeiten();
        letzte = Uhr::now();
    }

protected:
    ui::Antwort zeigeMeldung(const ui::Meldung&) override { return ui::Antwort::OK; }
};

// Opens the data folder's database with `kunden` customers of one contract
// partner, one load model and one weather location.
inline void oeffneMitKunden(test::TestDatenordner& platz, int kunden) {
    setzeProgrammzustandZurueck();
    gDatenPfad = platz.mitTrenner();
    gDBVerbindung.open(platz.datenbank());
    gDBVerbindung.execute("insert into Vertragspartner (FirmenName) values ('Stadtwerke')");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM1', 'TMittel')");
    const auto lm = gDBVerbindung.letzteId();
    const int32_t nord = Datenbankarbeit::legeWetterPunktAn("Nord");
    gDBVerbindung.execute(
        "with recursive r(n) as (select 1 union all select n + 1 from r where n < ?) "
        "insert into Kunden (Kundennummer, Zählpunktbezeichnung, Vorname, Nachname, Strasse, PLZ, Ort, AnlagenTyp, "
        "AnlagenBauJahr, AnlagenLeistung, AnlagenSteuerung, Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, "
        "VertragsPartner, Abrechnungsmonat, StdPrognoseArt, ViertelStundenAbweichung) "
        "select 'K-' || n, 'DE' || n, 'Bernd', 'Muster', 'Weg 2', '54321', 'Dorf', 1, 1990, 8, 2, ?, ?, 12.5, 3000, "
        "1, 2, 1, 3 from r",
        {db::Wert(kunden), db::Wert(static_cast<int32_t>(lm)), db::Wert(nord)});
}

} // namespace tembra::bench
