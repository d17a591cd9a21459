// The example models as a step of the data-folder builder: written into
// "Lademodelle", registered, found by the start-up check and evaluable.
#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "lademodelle/Lademodellbau.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "loadmodels/Excelarbeit.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/SkriptDialoge.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace tembra;
namespace fs = std::filesystem;

// Builds a fresh data folder, points the global path and database connection at it, then runs the
// start-up check and one evaluation against it. No fixture is involved, so the global state is
// reset by hand, both before the folder is built and after the last check.
TEST(Beispielordner, ModelleImNeuenDatenordner) {
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
    setzeFormfaktorenZurueck();
    const test::TempOrdner platz_ordner("lm_ordner");
    const std::filesystem::path& ordner = platz_ordner.pfad();
    std::vector<int32_t> ids;
    // The builder passes its connection and the folder path to this step; the new ids come back
    // through the captured reference.
    erzeugeDatenordner(ordner.string(), {[&](db::Verbindung& v, const std::string& pfad) {
                           ids = lademodellbau::legeBeispielmodelleAn(v, pfad);
                       }});
    // Fatal on a mismatch, because ids is indexed up to 2 below.
    ASSERT_EQ(ids.size(), lademodellbau::beispielmodelle().size());
    gDatenPfad = ordner.string() + "/";
    gDBVerbindung.open((ordner / "data.ypr").string());
    ui::SkriptDialoge d;
    ui::DialogeWaechter w(d);
    Datenbankarbeit::pruefeLademodellDateien();
    // A registered model whose file is missing would have left a warning box here.
    EXPECT_TRUE(d.aufrufe().empty());
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("ParameterListe", ids[0]), "TMittel,Datum");
    EXPECT_EQ(Datenbankarbeit::gibLademodellFeld("ModellName", ids[2]), "WP_Standard");
    // A model without inputs needs no weather.
    gHFBeginn = konv::zeitWert(20, 0, 0);
    gHFEnde = konv::zeitWert(8, 0, 0);
    gExcelApp = new xl::Anwendung();
    gExcelWrapper = new ExcelWrapper();
    Ladezeiten z{};
    // Location 0 is enough, since no weather is looked up for this model.
    EXPECT_TRUE(Excelarbeit::ermittleLadezeiten(ids[1], konv::tagNummer(2026, 1, 14), z, 0));
    EXPECT_DOUBLE_EQ(z[0][0], 1.1);
    setzeExcelGlobaleZurueck();
    setzeDatenbankarbeitZurueck();
    setzeProgrammzustandZurueck();
}
