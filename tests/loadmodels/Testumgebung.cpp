/*
 * Gives each load-model test its own data folder, database and spreadsheet application, and puts
 * the program's global state back afterwards. SetUp resets the globals before filling them, and
 * TearDown undoes the work before the folder object goes. Between the two, a test registers models
 * and locations and enters weather values, which the code under test finds through the globals.
 */
#include "Testumgebung.h"

#include "platform/db/SqlText.h"

#include <unistd.h>

namespace tembra::test {

namespace fs = std::filesystem;

double tag(int j, int m, int d) { return konv::tagNummer(j, m, d); }
double uhr(int h, int min) { return konv::zeitWert(h, min, 0); }

void LademodellUmgebung::SetUp() {
    platz = std::make_unique<test::TempOrdner>("lm");
    ordner = platz->pfad();
    fs::create_directories(ordner / "Lademodelle");
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
    // The slash at the end lets file names be appended directly.
    gDatenPfad = ordner.string() + "/";
    gPrognoseModus = "_p";
    // The window runs from 20:00 to 08:00, so its end is the smaller number.
    gHFBeginn = uhr(20);
    gHFEnde = uhr(8);
    const std::string datei = (ordner / "data.ypr").string();
    db::Verbindung::legeDateiAn(datei);
    gDBVerbindung.open(datei);
    gDBVerbindung.execute(
        "create table Lademodelle (MID integer primary key autoincrement, ModellName Text(50), "
        "ParameterListe Text(255));"
        "create table WetterPunkte (OID integer primary key autoincrement, OrtsName Text(50));");
    gExcelApp = new xl::Anwendung();
    gExcelWrapper = new ExcelWrapper(gExcelApp);
    waechter = std::make_unique<ui::DialogeWaechter>(dialoge);
    // The writer captures this fixture, so the previous one is kept and put back first in
    // TearDown.
    alterSchreiber = setzeMeldungsSchreiber([this](const std::string& z) { meldungen.push_back(z); });
}

void LademodellUmgebung::TearDown() {
    setzeMeldungsSchreiber(alterSchreiber);
    waechter.reset();
    setzeExcelGlobaleZurueck();
    setzeDatenbankarbeitZurueck();
    // Goes after the spreadsheet and database resets, because both worked with files in this
    // folder.
    platz.reset();
    EXPECT_TRUE(dialoge.skriptFehler().empty());
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
}

int32_t LademodellUmgebung::registriere(const lademodellbau::Modell& m, const char* parameterListe,
                                        const std::string& dateiName) {
    lademodellbau::schreibe(m, (ordner / "Lademodelle" / (dateiName.empty() ? m.name + ".xlsx" : dateiName)).string());
    // A null pointer takes the model's own input names, while an empty text means no list and is
    // stored as an empty value.
    const std::string liste = parameterListe ? parameterListe : m.parameterListe();
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                          {db::Wert(m.name), liste.empty() ? db::Wert() : db::Wert(liste)});
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

int32_t LademodellUmgebung::legeOrtAn(const std::string& name, const std::vector<std::string>& spalten) {
    std::string sql = "create table " + db::sqlBezeichner(name) + " (Datum date primary key";
    // Every name becomes a pair of columns, so TMittel gives TMittel_p and TMittel_ist.
    for (const auto& s : spalten) sql += ", " + s + "_p double, " + s + "_ist double";
    gDBVerbindung.execute(sql + ")");
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values (?)", {db::Wert(name)});
    return static_cast<int32_t>(gDBVerbindung.letzteId());
}

void LademodellUmgebung::setzeWetter(const std::string& ort, double t, const std::string& spalte,
                                     std::optional<double> wert) {
    const std::string o = db::sqlBezeichner(ort);
    // Creates the day only if it is new; a second value for the same day keeps the columns already
    // set.
    gDBVerbindung.execute("insert or ignore into " + o + " (Datum) values (?)", {db::Wert::datum(t)});
    gDBVerbindung.execute("update " + o + " set " + db::sqlBezeichner(spalte + "_p") + "=? where Datum=?",
                          {wert ? db::Wert(*wert) : db::Wert(), db::Wert::datum(t)});
}

} // namespace tembra::test
