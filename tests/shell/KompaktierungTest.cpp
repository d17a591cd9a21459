#include "Kompaktierung.h"
#include "platform/os/Kompaktsperre.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tembra;

namespace {


void erzeugeDb(const fs::path& pfad, int zeilen) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(pfad.string().c_str(), &h), SQLITE_OK);
    sqlite3_exec(h, "create table Kunden (KID integer primary key, Name text)", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
    for (int i = 0; i < zeilen; ++i) {
        std::string sql = "insert into Kunden (Name) values ('" + std::string(200, 'a') + "')";
        sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
    // Leaves free pages behind that the compaction removes.
    sqlite3_exec(h, "delete from Kunden where KID > 10", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

long long zaehle(const fs::path& pfad) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(pfad.string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(h, "select count(*) from Kunden", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

} // namespace

TEST(Kompaktierung, WritesCheckedCompactCopyAsDatabase) {
    test::TempOrdner o("komp_ok");
    erzeugeDb(o.pfad() / "data.ypr.bak", 2000);
    auto vorher = fs::file_size(o.pfad() / "data.ypr.bak");
    auto e = kompaktierung::kompaktiere(o.mitTrenner());
    ASSERT_TRUE(e.ok) << e.meldung;
    EXPECT_EQ(zaehle(o.pfad() / "data.ypr"), 10);
    EXPECT_LT(fs::file_size(o.pfad() / "data.ypr"), vorher);
    EXPECT_FALSE(fs::exists(o.pfad() / "data.ypr.kompakt"));
    EXPECT_TRUE(fs::exists(o.pfad() / "data.ypr.bak")); // the next start removes it after opening data.ypr
}

TEST(Kompaktierung, DamagedBackupIsPutBackInsteadOfLost) {
    test::TempOrdner o("komp_kaputt");
    {
        std::ofstream aus(o.pfad() / "data.ypr.bak", std::ios::binary);
        aus << "keine Datenbank, aber die Daten des Benutzers";
    }
    auto e = kompaktierung::kompaktiere(o.mitTrenner());
    EXPECT_FALSE(e.ok);
    ASSERT_TRUE(fs::exists(o.pfad() / "data.ypr"));
    EXPECT_FALSE(fs::exists(o.pfad() / "data.ypr.bak"));
    EXPECT_FALSE(fs::exists(o.pfad() / "data.ypr.kompakt"));
    std::ifstream ein(o.pfad() / "data.ypr");
    std::string inhalt((std::istreambuf_iterator<char>(ein)), {});
    EXPECT_EQ(inhalt, "keine Datenbank, aber die Daten des Benutzers");
}

TEST(Kompaktierung, ExistingDatabaseIsNeverOverwritten) {
    test::TempOrdner o("komp_da");
    erzeugeDb(o.pfad() / "data.ypr.bak", 20);
    erzeugeDb(o.pfad() / "data.ypr", 5);
    EXPECT_FALSE(kompaktierung::kompaktiere(o.mitTrenner()).ok);
    EXPECT_EQ(zaehle(o.pfad() / "data.ypr"), 5);
    EXPECT_TRUE(fs::exists(o.pfad() / "data.ypr.bak"));
}

TEST(Kompaktierung, NoRunningCompactionWhenNoLockIsHeld) {
    test::TempOrdner o("komp_sperre");
    EXPECT_FALSE(kompaktierung::laeuftGerade(o.mitTrenner()));
    { std::ofstream(o.pfad() / "data.kompakt.lqz"); } // a lock file left by a killed tool
    EXPECT_FALSE(kompaktierung::laeuftGerade(o.mitTrenner()));
    EXPECT_TRUE(kompaktierung::warteAufEnde(o.mitTrenner(), 1));
}
