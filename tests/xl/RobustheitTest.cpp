// Malformed input never crashes: random formula texts, damaged workbook
// files, a file without write permission.
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tembra;
using namespace tembra::xl;

TEST(XlRobustheit, ZufaelligeFormelnParsenOderScheiternSauber) {
    Anwendung app;
    auto m = app.neueMappe();
    auto b = m->blatt(1);
    for (int i = 1; i <= 5; ++i) b->setzeWert(i, 1, i * 1.5);
    b->setzeWert(1, 2, "Text");
    const std::vector<std::string> teile = {"A1", "$B$2", "A1:A5", "Tabelle2!A1", "'Tabelle 3'!B1", "1", "2.5", "1E3",
                                            "\"x\"", "TRUE", "#N/A", "+", "-", "*", "/", "^", "&", "=", "<>", "<=",
                                            "%", "(", ")", ",", ":", "{1,2}", "SUM(", "IF(", "VLOOKUP(", "INDEX(",
                                            "MATCH(", "TEXT(", "MID(", "SUMPRODUCT(", "COUNTIF(", "DATE(", " ",
                                            "A:A", "1:2", "FOO(", "CHOOSE(", "\"", "'", "!", "#", "$"};
    std::mt19937 zufall(4711);
    int geparst = 0;
    for (int n = 0; n < 3000; ++n) {
        std::string f;
        int laenge = 1 + static_cast<int>(zufall() % 12);
        for (int k = 0; k < laenge; ++k) f += teile[zufall() % teile.size()];
        try {
            b->setzeFormel(10, 3, f);
            ++geparst;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler) << f;
            continue;
        }
        Wert w = b->wert(10, 3); // computes without crashing
        (void)w;
        // printed formulas parse again to the same text
        std::string text = b->formel(10, 3);
        b->setzeFormel(11, 3, text);
        EXPECT_EQ(b->formel(11, 3), text) << f;
    }
    EXPECT_GT(geparst, 100);
}

TEST(XlRobustheit, BeschaedigteDateienGebenFehler1004) {
    const test::TempOrdner platz_dir("xl_kaputt");
    const std::filesystem::path& dir = platz_dir.pfad();
    Anwendung app;
    {
        auto m = app.neueMappe();
        auto b = m->blatt(1);
        for (int z = 1; z <= 50; ++z) {
            b->setzeWert(z, 1, z * 1.0);
            b->setzeWert(z, 2, "Zeile " + std::to_string(z));
            b->setzeFormel(z, 3, "A" + std::to_string(z) + "*2");
        }
        m->speichernUnter((dir / "gut.xlsx").string());
        m->schliessen();
    }
    std::ifstream in(dir / "gut.xlsx", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string gut = ss.str();
    std::mt19937 zufall(42);
    for (int n = 0; n < 60; ++n) {
        std::string kaputt = gut;
        if (n < 30) {
            kaputt.resize(gut.size() * static_cast<size_t>(n) / 30); // truncated
        } else {
            for (int k = 0; k < 20; ++k) kaputt[zufall() % kaputt.size()] = static_cast<char>(zufall());
        }
        fs::path p = dir / ("k" + std::to_string(n) + ".xlsx");
        std::ofstream(p, std::ios::binary) << kaputt;
        try {
            auto m = app.oeffne(p.string());
            m->blatt(1)->wert(1, 3);
            m->schliessen();
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), kAnwendungsFehler) << n << ": " << e.beschreibung();
        }
    }
}

TEST(XlRobustheit, OhneSchreibrechtIstDieDateiInBenutzung) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
    const test::TempOrdner platz_dir("xl_rechte");
    const std::filesystem::path& dir = platz_dir.pfad();
    Anwendung app;
    auto m = app.neueMappe();
    m->speichernUnter((dir / "nur.xlsx").string());
    m->schliessen();
    ::chmod((dir / "nur.xlsx").c_str(), 0444);
    try {
        app.oeffne((dir / "nur.xlsx").string());
        ADD_FAILURE();
    } catch (const Fehler& e) {
        EXPECT_EQ(e.nummer(), kDateiInBenutzung);
    }
    ::chmod((dir / "nur.xlsx").c_str(), 0644);
}
