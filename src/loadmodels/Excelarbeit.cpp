#include "loadmodels/Excelarbeit.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "data/Meldungszeilen.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/xl/Anwendung.h"

namespace tembra {

namespace {
ExcelWrapper& wrapper() {
    if (!gExcelWrapper) throw Fehler(91, "Objektvariable oder With-Blockvariable nicht festgelegt", "Excelarbeit");
    return *gExcelWrapper;
}
} // namespace

void setzeExcelGlobaleZurueck() {
    delete gExcelWrapper;
    gExcelWrapper = nullptr;
    delete gExcelApp;
    gExcelApp = nullptr;
}

namespace Excelarbeit {

bool ermittleLadezeiten(int32_t idxLadeModell, double dteDatum, Ladezeiten& dteZeiten, int32_t idxWetterOrt) {
    return wrapper().gibLadezeiten(idxLadeModell, dteDatum, dteZeiten, idxWetterOrt);
}

double gibHauptfreigabeEndeVortag(double dteDatum, int16_t idxLadeModell, int32_t idxWetterOrt) {
    Ladezeiten vortag{};
    if (!ermittleLadezeiten(idxLadeModell, dteDatum - 1, vortag, idxWetterOrt)) return -1.0;
    return vortag[1][1] - 1.0;
}

int16_t zaehleLademodellEintraege(const std::string& modellName, int16_t startSpalte, int16_t startZeile,
                                  uint8_t spalten) {
    return wrapper().gibAnzahlEintraegeIn(modellName, startSpalte, startZeile, spalten);
}

bool pruefeLademodellZelle(const std::string& modellName, int16_t wert, int16_t zeile, int16_t spalte) {
    return wrapper().ifcellval(modellName, wert, zeile, spalte);
}

xl::Wert leseLademodellZelle(const std::string& modellName, int16_t zeile, int16_t spalte) {
    return wrapper().getcellval(modellName, zeile, spalte);
}

void schliesseLademodellMappen(const std::string& modellName) { wrapper().schliesseModellmappen(modellName); }

float gibWetterWert(const std::string& ortsName, double tag, const std::string& parameterName) {
    std::string spalte = parameterName;
    double lesetag = tag;
    if (!spalte.empty() && spalte.back() == '-') {
        spalte.pop_back();
        lesetag = tag - 1;
    } else if (!spalte.empty() && spalte.back() == '+') {
        spalte.pop_back();
    }
    // Location and input names become table and column names: they pass the
    // identifier rule; the day goes in as a bound value.
    const std::string sql = "select " + db::sqlBezeichner(spalte + gPrognoseModus) + " from " +
                            db::sqlBezeichner(ortsName) + " where Datum=?";
    db::Recordset rs(gDBVerbindung, sql, {db::Wert(static_cast<int32_t>(konv::fix(lesetag)))});
    if (rs.eof()) {
        schreibeMeldung("für " + ortsName + "stand am " + konv::datumText(tag) + " kein Wert in " + parameterName +
                        gPrognoseModus + " zur Verfügung, Prognose abgebrochen");
        return 99.0f;
    }
    return rs.field(0).alsSingle();
}

} // namespace Excelarbeit

} // namespace tembra
