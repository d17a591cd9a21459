#include "shell/Kommandozeile.h"

#include <gtest/gtest.h>

#include <set>

using namespace tembra::shell;

TEST(Kommandozeile, PrefixAndTrimming) {
    struct Fall {
        const char *ein, *aus;
    } faelle[] = {
        {"  /el  job.ini ", "job.ini"},  // "/el" goes, the rest is trimmed again
        {"/EL job.ini", "/EL job.ini"},  // the prefix in capitals is not recognised
        {"/eljob.ini", "job.ini"},
        {"", ""},
        {"   ", ""},
        {"/dp:/daten", "/dp:/daten"},    // the line is not shortened
    };
    for (const auto& f : faelle) EXPECT_EQ(bereinigeKommandozeile(f.ein), f.aus) << f.ein;
    EXPECT_EQ(baueKommandozeile({"/el", "mein", "job.ini"}), "/el mein job.ini");
    EXPECT_EQ(baueKommandozeile({}), "");
}

TEST(Kommandozeile, DataFolderFromDp) {
    std::set<std::string> da = {"/daten/data.ypr", "/mit blank/data.ypr", "/gesichert/data.ypr.bak"};
    auto existiert = [&](const std::string& p) { return da.count(p) > 0; };
    struct Fall {
        const char *zeile, *erwartet;
    } faelle[] = {
        {"/dp:/daten", "/daten/"},
        {"/dp:/daten/", "/daten/"},
        {"x /dp:/mit blank", "/mit blank/"},  // everything after "/dp:" is the folder
        {"/dp:/daten job.ini", "/prog/"},     // a blank after the folder belongs to it
        {"/dp:/leer", "/prog/"},              // no data.ypr there: the program folder, silently
        {"/DP:/daten", "/prog/"},
        {"/dp:/gesichert", "/gesichert/"},    // only the backup of a compaction: restored there
        {"", "/prog/"},
    };
    for (const auto& f : faelle) EXPECT_EQ(bestimmeDatenordner(f.zeile, "/prog", existiert), f.erwartet) << f.zeile;
}
