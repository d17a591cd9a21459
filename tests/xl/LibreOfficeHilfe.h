/*
 * Runs soffice as a child process in a temporary folder and reads back the CSV files it writes. A
 * test saves its workbooks under pfad(), passes their bare names to a conversion, then fetches a
 * sheet as rows of strings with csv() and picks cells from it with feld(). The constructor has to
 * write the profile before the first conversion, because soffice reads its settings from there at
 * startup. Output, log and profile share the one folder.
 */
#pragma once
// LibreOffice Calc as an independent spreadsheet program in tests: headless,
// with its own profile (German locale, formulas always recalculated on
// load), converting workbooks to CSV, PDF or another workbook.
#include "PaketTeile.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tembra::test {

namespace fs = std::filesystem;

inline bool hatSoffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

class LibreOffice {
public:
    LibreOffice() : platz_("lo"), ordner_(platz_.pfad()) {
        fs::create_directories(ordner_ / "profil" / "user");
        fs::create_directories(ordner_ / "csv");
        std::ofstream(ordner_ / "profil" / "user" / "registrymodifications.xcu")
            << R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>de-DE</value></prop></item>
</oor:items>
)";
    }

    // Save here and pass the same bare name to the conversions: the command changes into this
    // folder first, so relative names resolve against it.
    std::string pfad(const std::string& n) const { return (ordner_ / n).string(); }

    // Converts workbooks with a filter ("pdf", "png", "xlsx", ...) into the folder `aus`; true when soffice succeeded.
    bool wandle(const std::vector<std::string>& dateien, const std::string& filter, const std::string& aus) const {
        fs::create_directories(ordner_ / aus);
        return std::system((befehl(dateien, filter, aus) + " >> soffice.log 2>&1").c_str()) == 0;
    }

    // Converts the workbooks in one call; every sheet becomes "<name>-<sheet>.csv".
    void konvertiere(const std::vector<std::string>& dateien) const {
        const std::string cmd =
            befehl(dateien, "csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true,false,false,false,-1", "csv") +
            " > soffice.log 2>&1";
        int rc = std::system(cmd.c_str());
        // A fatal assertion leaves this method only. The calling test runs on, and its csv() calls
        // then report the missing files. A run cut off by the timeout also ends here with a
        // nonzero status.
        ASSERT_EQ(rc, 0) << "soffice failed: " << cmd;
    }

    // For "werte.xlsx" and "Formeln" this reads csv/werte-Formeln.csv. A missing file records a
    // failure and yields no rows.
    std::vector<std::vector<std::string>> csv(const std::string& mappe, const std::string& blatt) const {
        fs::path p = ordner_ / "csv" / (fs::path(mappe).stem().string() + "-" + blatt + ".csv");
        std::ifstream in(p, std::ios::binary);
        EXPECT_TRUE(in.good()) << p;
        std::stringstream ss;
        ss << in.rdbuf();
        std::string t = ss.str();
        std::vector<std::vector<std::string>> zeilen(1);
        std::string feld;
        bool quote = false, warQuote = false;
        for (size_t i = 0; i < t.size(); ++i) {
            char c = t[i];
            if (quote) {
                // Inside quotes a doubled quote stands for one character, so "a""b" gives a"b;
                // separators and line breaks there belong to the field.
                if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') { feld += '"'; ++i; }
                else if (c == '"') quote = false;
                else feld += c;
                continue;
            }
            if (c == '"') { quote = true; warQuote = true; continue; }
            if (c == ';') { zeilen.back().push_back(feld); feld.clear(); warQuote = false; continue; }
            if (c == '\r') continue;
            if (c == '\n') {
                // The field is pushed even when empty, so a blank line still counts as a row and
                // row numbers stay those of the sheet.
                zeilen.back().push_back(feld);
                feld.clear();
                warQuote = false;
                zeilen.emplace_back();
                continue;
            }
            feld += c;
        }
        if (!feld.empty() || warQuote) zeilen.back().push_back(feld);
        // The newline after the last row has already opened another row; it is dropped so that
        // size() equals the number of lines.
        if (zeilen.back().empty()) zeilen.pop_back();
        return zeilen;
    }

private:
    // The call of soffice, in the folder with its profile, converting the
    // workbooks with the filter into the folder `aus`.
    std::string befehl(const std::vector<std::string>& dateien, const std::string& filter, const std::string& aus) const {
        // The single quotes keep the CSV filter, with its spaces and parentheses, one shell
        // argument. Names passed in must therefore contain no single quote.
        std::string cmd = "cd '" + ordner_.string() + "' && timeout 300 soffice --headless --norestore -env:UserInstallation=file://" +
                          (ordner_ / "profil").string() + " --convert-to '" + filter + "' --outdir '" + aus + "'";
        for (const auto& d : dateien) cmd += " '" + d + "'";
        return cmd;
    }

    // Must stay declared before ordner_, which is initialised from it.
    TempOrdner platz_;
    const fs::path ordner_;
};

// Row and column count from 1. Anything outside the table gives an empty string, so a missing cell
// looks the same as an empty one.
inline std::string feld(const std::vector<std::vector<std::string>>& t, int zeile, int spalte) {
    if (zeile < 1 || static_cast<size_t>(zeile) > t.size()) return {};
    const auto& r = t[static_cast<size_t>(zeile - 1)];
    if (spalte < 1 || static_cast<size_t>(spalte) > r.size()) return {};
    return r[static_cast<size_t>(spalte - 1)];
}

} // namespace tembra::test
