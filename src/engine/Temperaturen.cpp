#include "engine/Temperaturen.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "engine/Motormeldung.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Dialoge.h"

#include <cmath>

namespace tembra {

float pseudoTagTemperatur(double d) {
    const double r = konv::rundeHalbGerade(d);
    const double rest = std::fmod(r, 2.0);
    return static_cast<float>((d - rest) / 2 - 21);
}

namespace Datenbankarbeit {

namespace {

bool generatorModus() { return gOptionen.mnuOptLPG.Checked; }
bool erweitert() { return gOptionen.mnuOptErwPrognoseDat.Checked; }

std::string tagSql(double d) { return db::sqlTag(d); }
std::string singleSql(float x) { return konv::singleZuText(x, '.'); }

// Missing temperature: message box, message line, 99.
float fehlt(const std::string& praefix, const std::string& tabelle, double d) {
    const std::string datum = konv::datumText(d);
    ui::meldung(praefix + datum + " steht keine TagesmittelTemperatur zur Verfügung!");
    meldeMotor("am " + datum + ", für " + tabelle + ", keine Tagesmitteltemperatur verfügbar, Prognose abgebrochen");
    return kKeineTemperatur;
}

const char* const kFehlerPraefix = "Es trat ein Fehler auf! Für den ";

} // namespace

float ermittelnAequivalenzTemperatur(const std::string& Ortstabelle, double Datum) {
    float T;
    if (generatorModus()) {
        T = pseudoTagTemperatur(Datum);
        schreibeLastPrognoseTM(T, Datum);
    } else if (gOptionen.mnuOptTM.Checked) {
        db::Recordset rs(gDBVerbindung, "Select " + db::sqlBezeichner("TMittel" + gPrognoseModus) + " as TMittel, Datum from " +
                                            db::sqlBezeichner(Ortstabelle) + " where Datum=" + tagSql(Datum));
        if (!rs.eof()) {
            T = rs.field("TMittel").alsSingle();
            schreibeLastPrognoseTM(T, Datum);
        } else {
            T = fehlt(kFehlerPraefix, Ortstabelle, Datum);
        }
    } else {
        const std::string modus = gPrognoseModus == "_p" ? "_p" : "_ist";
        db::Recordset rs(gDBVerbindung, "Select TMittel" + modus + " as TMittel, Datum from " +
                                            db::sqlBezeichner(Ortstabelle) + " where Datum<=" + tagSql(Datum) +
                                            " and Datum>=" + tagSql(Datum - 3) + " order by Datum desc");
        const long n = rs.recordCount();
        if (n == 4) {
            float t[4];
            for (int i = 0; i < 4; ++i, rs.moveNext()) t[i] = rs.field("TMittel").alsSingle();
            T = 0.5f * t[0] + 0.3f * t[1] + 0.15f * t[2] + 0.05f * t[3];
            schreibeLastPrognoseTM(t[0], Datum);
        } else if (n >= 1 && rs.field("Datum").alsDatum() == Datum) {
            T = rs.field("TMittel").alsSingle();
            schreibeLastPrognoseTM(T, Datum);
            meldeMotor("am " + konv::datumText(Datum) +
                       " keine aquivalente Tagesmitteltemperatur, Tagesmittel verwendet");
        } else if (n >= 1) {
            T = fehlt("Für den ", Ortstabelle, Datum);
        } else {
            T = fehlt(kFehlerPraefix, Ortstabelle, Datum);
        }
    }
    schreibeLastPrognoseTMAe(T, Datum);
    return T;
}

float ermittelnTagesmittelTemperatur(const std::string& Ortstabelle, double Datum) {
    float T;
    if (generatorModus()) {
        T = pseudoTagTemperatur(Datum);
        schreibeLastPrognoseTM(T, Datum);
    } else {
        db::Recordset rs(gDBVerbindung, "Select " + db::sqlBezeichner("TMittel" + gPrognoseModus) + " as TMittel, Datum from " +
                                            db::sqlBezeichner(Ortstabelle) + " where Datum=" + tagSql(Datum));
        if (!rs.eof()) {
            T = rs.field("TMittel").alsSingle();
            schreibeLastPrognoseTM(T, Datum);
        } else {
            T = fehlt(kFehlerPraefix, Ortstabelle, Datum);
        }
    }
    schreibeLastPrognoseTMAe(T, Datum);
    return T;
}

float ermittelnTemperaturAbfall(double Datum, int32_t OID) {
    if (generatorModus()) return 1;
    const std::string t = gibWetterPunktFeld("OrtsName", OID);
    db::Recordset rs(gDBVerbindung, "select TMittel_p, TMittel_ist from " + db::sqlBezeichner(t) +
                                        " where Datum=" + tagSql(Datum) + " or Datum=" + tagSql(Datum - 1) +
                                        " order by Datum asc");
    if (rs.recordCount() < 2) return 0;
    std::string spalte;
    if (gPrognoseModus == "_p") spalte = "TMittel_p";
    else if (gPrognoseModus == "_ist") spalte = "TMittel_ist";
    else return 0;
    const float gestern = rs.field(spalte).alsSingle();
    rs.moveNext();
    const float heute = rs.field(spalte).alsSingle();
    return gestern - heute;
}

void schreibeLastPrognoseTM(float TM, double Datum) {
    if (!erweitert()) return;
    db::Recordset rs(gDBVerbindung, "Select * from LastPrognosis where Datum=" + tagSql(Datum));
    const bool vorhanden = !rs.eof();
    rs.close();
    if (vorhanden)
        gDBVerbindung.execute("update LastPrognosis set TM=" + singleSql(TM) + " where Datum=" + tagSql(Datum));
    else
        gDBVerbindung.execute("insert into LastPrognosis (TM,Datum) Values (" + singleSql(TM) + "," +
                              tagSql(Datum) + ")");
}

void schreibeLastPrognoseTMAe(float TMAe, double Datum) {
    if (!erweitert()) return;
    gDBVerbindung.execute("update LastPrognosis set TMAe=" + singleSql(TMAe) + " where Datum=" + tagSql(Datum));
}

void schreibeLastPrognoseQhd(float Qhd, double Datum, float QhdZHZ) {
    if (!erweitert()) return;
    gDBVerbindung.execute("update LastPrognosis set Qhd=" + singleSql(Qhd) + ",QhdZHZ=" + singleSql(QhdZHZ) +
                          " where Datum=" + tagSql(Datum));
}

} // namespace Datenbankarbeit
} // namespace tembra
