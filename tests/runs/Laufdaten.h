#pragma once
// A small data folder for forecast runs, built in code: the delivered
// database with the example load models, one weather location with daily
// mean temperatures (and a wind column), customers of every heating type
// and two groups, one of them relevant for schedules. Opens gDBVerbindung,
// creates gExcelApp and gExcelWrapper; the destructor releases everything.
#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Formfaktoren.h"
#include "data/Meldungszeilen.h"
#include "data/Programmzustand.h"
#include "engine/Motorzustand.h"
#include "engine/PrognoseMachen.h"
#include "lademodelle/Lademodellbau.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "platform/core/Konvertierung.h"
#include "platform/xl/Anwendung.h"
#include "results/Ergebniszustand.h"
#include "testhilfe/Ordner.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace tembra::laufdaten {

namespace fs = std::filesystem;

struct Kunde {
    int typ;
    double leistung;
    int steuerung;
    std::string modell;
    int art; // StdPrognoseArt
};

class Datenordner {
public:
    // tage: weather rows from erster - 10 to erster + tage.
    explicit Datenordner(double erster, int tage = 60, const std::string& kennung = "lauf") : erster_(erster) {
        setzeProgrammzustandZurueck();
        setzeFormfaktorenZurueck();
        setzeErgebniszustandZurueck();
        platz_ = std::make_unique<test::TempOrdner>(kennung);
        ordner_ = platz_->pfad();
        const std::string o = ordner_.string() + "/";
        std::vector<int32_t> mids;
        erzeugeDatenordner(o, {[&](db::Verbindung& v, const std::string& d) {
                               mids = lademodellbau::legeBeispielmodelleAn(v, d);
                               // A storage model with two weather inputs, one of them
                               // of the previous day.
                               lademodellbau::Modell m = lademodellbau::beispielmodelle()[0];
                               m.name = "Speicher_Wind";
                               m.eingaenge = {{"TMittel", lademodellbau::Inhalt::wert(5)},
                                              {"Wind-", lademodellbau::Inhalt::wert(3)}};
                               m.ausgaenge[0].beginn =
                                   lademodellbau::Inhalt::zeitFormel("IF(A5+A6<4,TIME(21,0,0),TIME(22,0,0))");
                               lademodellbau::schreibe(m, d + "Lademodelle/Speicher_Wind.xlsx");
                               v.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                                         {db::Wert(m.name), db::Wert(m.parameterListe())});
                               mids.push_back(static_cast<int32_t>(v.letzteId()));
                           }});
        const auto modelle = lademodellbau::beispielmodelle();
        for (size_t i = 0; i < modelle.size(); ++i) mid[modelle[i].name] = mids[i];
        mid["Speicher_Wind"] = mids.back();

        gDatenPfad = o;
        gPrognosePfad = o + "Prognosen/";
        gDatenbankDatei = "data.ypr";
        gDBVerbindung.open(o + "data.ypr");
        Datenbankarbeit::leseFormfaktoren(0);
        app = std::make_unique<xl::Anwendung>();
        gExcelApp = app.get();
        wrapper = std::make_unique<ExcelWrapper>(app.get());
        gExcelWrapper = wrapper.get();
        gProgrammOrdner = (ordner_ / "Programm").string();
        fs::create_directories(gProgrammOrdner);

        oid = Datenbankarbeit::legeWetterPunktAn("Nord");
        gDBVerbindung.execute("alter table Nord add column Wind_p single");
        gDBVerbindung.execute("alter table Nord add column Wind_ist single");
        schreibeWetter(erster - 10, erster + tage);
    }
    ~Datenordner() {
        setzeMeldungsSchreiber({});
        gExcelWrapper = nullptr;
        wrapper.reset();
        gExcelApp = nullptr;
        app.reset();
        if (gDBVerbindung.isOpen()) gDBVerbindung.close();
        platz_.reset();
    }

    // Weather rows of the days von..bis (whole days), replacing what is there.
    void schreibeWetter(double von, double bis) {
        db::Transaktion t(gDBVerbindung);
        auto einf = gDBVerbindung.prepare("insert or replace into Nord (Datum, TMittel_p, TMittel_ist, Wind_p, Wind_ist) "
                                          "values (?,?,?,?,?)");
        for (double d = von; d <= bis; d += 1) {
            double tm = 4.0 - 6.0 * std::sin((d - von) / 7.0);
            double wind = 2.0 + std::fmod(d, 5.0);
            einf.execute({db::Wert::datum(d), db::Wert(tm), db::Wert(tm + 0.5), db::Wert(wind), db::Wert(wind)});
        }
        t.commit();
    }
    void loescheWetterAb(double tag) {
        gDBVerbindung.execute("delete from Nord where Datum>=" + std::to_string(static_cast<long>(tag)));
    }

    int32_t kunde(const Kunde& k) {
        gDBVerbindung.execute(
            "insert into Kunden (Kundennummer, Vorname, Nachname, AnlagenTyp, AnlagenLeistung, AnlagenSteuerung, "
            "Lademodell, Wetterbezug, JahresHeizEBedarf, JVBWert, StdPrognoseArt, ViertelStundenAbweichung) "
            "values (?,?,?,?,?,?,?,?,?,?,?,?)",
            {db::Wert("K" + std::to_string(++nummer_)), db::Wert("Vor"), db::Wert("Name"), db::Wert(k.typ),
             db::Wert(k.leistung), db::Wert(k.steuerung), db::Wert(mid.at(k.modell)), db::Wert(oid),
             db::Wert(18.0 + nummer_ % 7), db::Wert(3500), db::Wert(k.art), db::Wert(0)});
        return static_cast<int32_t>(gDBVerbindung.letzteId());
    }
    int32_t gruppe(const std::string& name, const std::vector<int32_t>& kunden, bool fahrplan) {
        gDBVerbindung.execute("insert into KGruppen (GruppenName, FahrplanGR) values (?, ?)",
                              {db::Wert(name), db::Wert(fahrplan)});
        int32_t gid = static_cast<int32_t>(gDBVerbindung.letzteId());
        for (int32_t k : kunden)
            gDBVerbindung.execute("insert into KGruppenLs (Gruppe, Kunde) values (?, ?)", {db::Wert(gid), db::Wert(k)});
        return gid;
    }

    std::string ordner() const { return ordner_.string() + "/"; }

    std::map<std::string, int32_t> mid;
    int32_t oid = 0;
    std::unique_ptr<xl::Anwendung> app;
    std::unique_ptr<ExcelWrapper> wrapper;

private:
    double erster_;
    std::unique_ptr<test::TempOrdner> platz_;
    fs::path ordner_;
    int nummer_ = 0;
};

inline IDListe liste(std::initializer_list<int32_t> l) {
    IDListe v{static_cast<int32_t>(l.size())};
    v.insert(v.end(), l);
    return v;
}

} // namespace tembra::laufdaten
