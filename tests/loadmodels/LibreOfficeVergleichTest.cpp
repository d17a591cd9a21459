// One model's windows for a day, computed by our formula engine, equal the
// windows from the values LibreOffice Calc computes for the same workbook
// with the same inputs.
#include "Testumgebung.h"

#include "../xl/LibreOfficeHilfe.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tembra;
using namespace tembra::test;
using namespace tembra::lademodellbau;
namespace fs = std::filesystem;

namespace {

bool sofficeDa() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// The cells of the first worksheet as Calc exported them (";" separated).
std::vector<std::vector<std::string>> leseCsv(const fs::path& datei) {
    std::ifstream in(datei);
    std::vector<std::vector<std::string>> zeilen;
    std::string zeile;
    while (std::getline(in, zeile)) {
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        std::vector<std::string> felder;
        std::string feld;
        bool inAnf = false;
        for (char c : zeile) {
            if (c == '"') inAnf = !inAnf;
            else if (c == ';' && !inAnf) {
                felder.push_back(feld);
                feld.clear();
            } else feld += c;
        }
        felder.push_back(feld);
        zeilen.push_back(felder);
    }
    return zeilen;
}

double zahlAus(const std::vector<std::vector<std::string>>& z, int zeile, int spalte) {
    if (zeile > static_cast<int>(z.size()) || spalte > static_cast<int>(z[zeile - 1].size())) return 0.0;
    std::string t = z[zeile - 1][spalte - 1];
    for (char& c : t)
        if (c == ',') c = '.';
    return t.empty() ? 0.0 : std::stod(t);
}

// Output cells with full precision in the exported text.
constexpr const char* kGenau = "0.000000000000";

// The model with its inputs (mean temperature, day) filled in, for Calc.
void schreibeMitEingaben(const Modell& m, double tm, double tag, const std::string& pfad) {
    Modell calc = m;
    calc.eingaenge[0].wert = Inhalt::wert(tm);
    calc.eingaenge[1].wert = Inhalt::datum(tag);
    for (auto& a : calc.ausgaenge)
        for (Inhalt* in : {&a.beginn, &a.ende}) in->format = kGenau;
    calc.maxFreigabe.format = kGenau;
    schreibe(calc, pfad);
}

} // namespace

class LibreOfficeVergleich : public LademodellUmgebung {};

TEST_F(LibreOfficeVergleich, FensterWieCalcSieRechnet) {
    if (!sofficeDa()) GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed";
    Modell m;
    for (auto& b : beispielmodelle())
        if (b.name == "Speicher_TM") m = b;
    ASSERT_EQ(m.name, "Speicher_TM");
    // A cold Saturday and a mild Wednesday.
    struct Tag { double tag; double tm; };
    const Tag tage[] = {{tag(2026, 1, 17), -8.0}, {tag(2026, 1, 14), 3.5}};
    const int32_t mid = registriere(m);
    const int32_t oid = legeOrtAn("Berlin");
    const fs::path tmp = ordner / "calc";
    fs::create_directories(tmp / "profil" / "user");
    // A profile of its own that recalculates every formula on load.
    std::ofstream(tmp / "profil" / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
           "oor:op=\"fuse\"><value>0</value></prop></item>\n"
           "</oor:items>\n";
    // The same workbook with each day's inputs filled in, for Calc.
    std::string dateien;
    for (size_t i = 0; i < std::size(tage); ++i) {
        setzeWetter("Berlin", tage[i].tag, "TMittel", tage[i].tm);
        const std::string name = "Calc" + std::to_string(i) + ".xlsx";
        schreibeMitEingaben(m, tage[i].tm, tage[i].tag, (tmp / name).string());
        dateien += " " + name;
    }
    std::ostringstream befehl;
    befehl << "cd '" << tmp.string() << "' && timeout 180 soffice -env:UserInstallation=file://"
           << (tmp / "profil").string()
           << " --headless --norestore --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' --outdir '"
           << tmp.string() << "'" << dateien << " >soffice.log 2>&1";
    ASSERT_EQ(std::system(befehl.str().c_str()), 0) << befehl.str();

    for (size_t i = 0; i < std::size(tage); ++i) {
        SCOPED_TRACE(konv::datumText(tage[i].tag));
        // Our evaluation.
        Ladezeiten unsere{};
        ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tage[i].tag, unsere, oid));
        const auto blatt = gExcelWrapper->aktuelleMappe()->blatt(1);
        const auto csv = leseCsv(tmp / ("Calc" + std::to_string(i) + ".csv"));
        ASSERT_GE(csv.size(), 7u);
        // The output cells agree ...
        for (int r = 5; r <= 7; ++r)
            for (int s = 4; s <= 5; ++s)
                EXPECT_NEAR(zahlAus(csv, r, s), blatt->wert(r, s).zahl(), 1e-9) << "row " << r << " col " << s;
        EXPECT_NEAR(zahlAus(csv, 3, 3), blatt->wert(3, 3).zahl(), 1e-9);
        // ... and so do the windows built from them.
        Modell konstant = m;
        konstant.name = "Calc_Werte" + std::to_string(i);
        konstant.eingaenge.clear();
        for (size_t k = 0; k < konstant.ausgaenge.size(); ++k) {
            konstant.ausgaenge[k].beginn = Inhalt::zeitWert(zahlAus(csv, 5 + static_cast<int>(k), 4));
            konstant.ausgaenge[k].ende = Inhalt::zeitWert(zahlAus(csv, 5 + static_cast<int>(k), 5));
        }
        konstant.maxFreigabe = Inhalt::zeitWert(zahlAus(csv, 3, 3));
        const int32_t midCalc = registriere(konstant);
        Ladezeiten calcs{};
        ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(midCalc, tage[i].tag, calcs, oid));
        for (int r = 0; r < kLadezeitenZeilen; ++r)
            for (int s = 0; s < 2; ++s) EXPECT_NEAR(unsere[r][s], calcs[r][s], 1e-9) << "row " << r << " col " << s;
    }
    // The cold Saturday has its morning window on the next day; the mild
    // Wednesday has none.
    Ladezeiten kalt{}, mild{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tage[0].tag, kalt, oid));
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tage[1].tag, mild, oid));
    EXPECT_NEAR(kalt[4][0], 1.25, 1e-9);
    EXPECT_EQ(mild[4][0], 0.0);
    EXPECT_NEAR(mild[5][0], uhr(13), 1e-9);
}

namespace {

// A model whose windows come from array formulas: single cells over
// comparisons and products of the input block, a block D6:E6 filled by one
// formula, an IF over an array.
Modell matrixModell() {
    Modell m;
    for (auto& b : beispielmodelle())
        if (b.name == "Speicher_TM") m = b;
    m.name = "Matrix_TM";
    m.ausgaenge = {
        {"F1", Inhalt::zeitFormel("IF(SUM((A5:A5<0)*1)>0,TIME(21,0,0),TIME(22,0,0))"),
         Inhalt::zeitFormel("TIME(6,0,0)+SUMPRODUCT((A5:A5<-5)*1)/24")},
        {"F2", Inhalt::zeitFormel("IF(A5<-5,TIME({1,5},0,0),0)"), Inhalt::zeit(0)},
        {"Z1", Inhalt::zeitFormel("MAX(IF(WEEKDAY(A6:A6)>5,TIME(12,0,0),TIME(13,0,0)))"),
         Inhalt::zeitFormel("D7+TIME(2,0,0)")},
    };
    return m;
}

// The model's formulas of D5, E5, D6 (over D6:E6) and D7 made array formulas in its file.
void alsMatrixformeln(const fs::path& datei) {
    auto teile = test::teile(datei.string());
    std::string& blatt = teile["xl/worksheets/sheet1.xml"];
    for (const char* zelle : {"D5", "E5", "D6", "D7"}) {
        const auto c = blatt.find(std::string("<c r=\"") + zelle + "\"");
        ASSERT_NE(c, std::string::npos) << zelle;
        const auto f = blatt.find("<f>", c);
        ASSERT_NE(f, std::string::npos) << zelle;
        const std::string ref = std::string(zelle) == "D6" ? "D6:E6" : std::string(zelle) + ":" + zelle;
        blatt.replace(f, 3, "<f t=\"array\" ref=\"" + ref + "\">");
    }
    test::schreibeZip(datei.string(), teile);
}

} // namespace

// Array formulas in a load model: the engine's windows equal those from
// LibreOffice's values for the same workbook, and equal again when the
// model is the workbook LibreOffice saves from it.
TEST_F(LibreOfficeVergleich, MatrixformelnImLademodell) {
    if (!sofficeDa()) GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed";
    const Modell m = matrixModell();
    const int32_t mid = registriere(m);
    const fs::path datei = ordner / "Lademodelle" / "Matrix_TM.xlsx";
    alsMatrixformeln(datei);
    const int32_t oid = legeOrtAn("Berlin");
    struct Tag { double tag; double tm; };
    const Tag tage[] = {{tag(2026, 1, 17), -8.0}, {tag(2026, 1, 14), 3.5}};
    test::LibreOffice lo;
    std::vector<std::string> dateien;
    for (size_t i = 0; i < std::size(tage); ++i) {
        setzeWetter("Berlin", tage[i].tag, "TMittel", tage[i].tm);
        const std::string name = "Calc" + std::to_string(i) + ".xlsx";
        schreibeMitEingaben(m, tage[i].tm, tage[i].tag, lo.pfad(name));
        alsMatrixformeln(lo.pfad(name));
        dateien.push_back(name);
    }
    fs::copy_file(datei, lo.pfad("Matrix_TM.xlsx"));
    ASSERT_TRUE(lo.wandle({"Matrix_TM.xlsx"}, "xlsx", "lo"));
    lo.konvertiere(dateien);
    std::vector<Ladezeiten> unsere;
    for (size_t i = 0; i < std::size(tage); ++i) {
        SCOPED_TRACE(konv::datumText(tage[i].tag));
        Ladezeiten z{};
        ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tage[i].tag, z, oid));
        unsere.push_back(z);
        const auto blatt = gExcelWrapper->aktuelleMappe()->blatt(1);
        const auto csv = lo.csv(dateien[i], "Tabelle1");
        for (int r = 5; r <= 7; ++r)
            for (int s = 4; s <= 5; ++s) {
                std::string t = test::feld(csv, r, s);
                for (char& c : t)
                    if (c == ',') c = '.';
                EXPECT_NEAR(t.empty() ? 0.0 : std::stod(t), blatt->wert(r, s).zahl(), 1e-9) << "row " << r << " col " << s;
            }
        // on the cold day the block D6:E6 gives the window 01:00 to 05:00
        EXPECT_NEAR(blatt->wert(6, 4).zahl(), i == 0 ? uhr(1) : 0.0, 1e-9);
        EXPECT_NEAR(blatt->wert(6, 5).zahl(), i == 0 ? uhr(5) : 0.0, 1e-9);
    }
    // The model as LibreOffice saved it.
    const std::string xml = test::teile(lo.pfad("lo/Matrix_TM.xlsx"))["xl/worksheets/sheet1.xml"];
    EXPECT_NE(xml.find("t=\"array\" ref=\"D6:E6\""), std::string::npos);
    gExcelWrapper->aktuelleMappe()->schliessen(false);
    fs::copy_file(lo.pfad("lo/Matrix_TM.xlsx"), datei, fs::copy_options::overwrite_existing);
    for (size_t i = 0; i < std::size(tage); ++i) {
        SCOPED_TRACE(konv::datumText(tage[i].tag));
        Ladezeiten z{};
        ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, tage[i].tag, z, oid));
        EXPECT_EQ(gExcelWrapper->aktuelleMappe()->pfad(), datei.string());
        for (int r = 0; r < kLadezeitenZeilen; ++r)
            for (int s = 0; s < 2; ++s) EXPECT_NEAR(unsere[i][r][s], z[r][s], 1e-9) << "row " << r << " col " << s;
    }
}
