/*
 * Checks how values are looked up in job files: which section and key win, what is trimmed or
 * dropped, and what a missing entry gives. Most tests parse a text in memory; the last one writes
 * real files to see the encodings handled. The batch runner's handling of absent keys rests on the
 * answer "no".
 */
#include "platform/os/IniDatei.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tembra;

namespace {

// Holds the awkward cases on purpose: KID appears twice in one section, and the section prognose1
// returns later in capitals with a key the first one lacks.
const char* kJob =
    "; Beispiel\r\n"
    "[Tembra-Prognose-Batch]\r\n"
    "Anzahl = 2 \r\n"
    "Start=\t01.01.2026\t\r\n"
    "Leer=\r\n"
    "Zitat=\"  in Anfuehrung \"\r\n"
    "Tab=a\tb\r\n"
    "\r\n"
    "[prognose1]\r\n"
    "KID=7\r\n"
    "KID=8\r\n"
    "[Prognose2]\r\n"
    "Dateiname=%Vorname\r\n"
    "[PROGNOSE1]\r\n"
    "Dateiname=zweiter Abschnitt\r\n";

} // namespace

TEST(IniDatei, LookupRulesOfTheProfileReader) {
    auto d = IniDatei::ausText(kJob);
    struct Fall {
        const char *abschnitt, *schluessel, *erwartet;
    } faelle[] = {
        {"Tembra-Prognose-Batch", "Anzahl", "2"},          // blanks around names and values
        {"tembra-prognose-batch", "ANZAHL", "2"},          // names without regard to case
        {"Tembra-Prognose-Batch", "Start", "01.01.2026"},  // tabs at the ends go
        {"Tembra-Prognose-Batch", "Leer", ""},             // empty value: empty text
        {"Tembra-Prognose-Batch", "Fehlt", "no"},          // missing key: "no"
        {"Gibtsnicht", "Anzahl", "no"},                    // missing section: "no"
        {"Tembra-Prognose-Batch", "Zitat", "in Anfuehrung"}, // quotes go, then blanks
        {"Tembra-Prognose-Batch", "Tab", "ab"},            // a tab inside is dropped
        {"Prognose1", "KID", "7"},                         // first key wins
        {"Prognose1", "Dateiname", "no"},                  // only the first section counts
        {"Prognose2", "Dateiname", "%Vorname"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(INIfilefunc::leseEintrag(d, f.abschnitt, f.schluessel), f.erwartet)
            << f.abschnitt << "/" << f.schluessel;
}

TEST(IniDatei, BufferCutsLongValues) {
    std::string lang(3000, 'x');
    auto d = IniDatei::ausText("[A]\nk=" + lang + "\n");
    // Of 3000 characters 1023 remain; the rest is cut without an error.
    EXPECT_EQ(INIfilefunc::leseEintrag(d, "A", "k").size(), 1023u);
}

TEST(IniDatei, CleanTextDropsControlCharactersAndOuterBlanks) {
    // The tab and the control character vanish without leaving a blank, while the blank before "c"
    // stays.
    EXPECT_EQ(INIfilefunc::bereinigeText("  a\tb\x01 c  "), "ab c");
    EXPECT_EQ(INIfilefunc::bereinigeText("\t\t"), "");
    // The bytes of an umlaut in UTF-8 lie above the ASCII range and must not be taken for control
    // characters.
    EXPECT_EQ(INIfilefunc::bereinigeText("Müller"), "Müller");
}

TEST(IniDatei, ReadsFilesInUtf8AndWindows1252) {
    const test::TempOrdner ordner("ini_test");
    auto pfad = ordner.datei("job.ini");
    {
        std::ofstream aus(pfad, std::ios::binary);
        // The hex escape ends at "r", which is not a hex digit, so exactly one byte stands for the
        // umlaut.
        aus << "[A]\r\nName=J\xfcrgen\r\n"; // ü in Windows-1252
    }
    EXPECT_EQ(INIfilefunc::leseEintrag(pfad, "A", "Name"), "Jürgen");
    {
        std::ofstream aus(pfad, std::ios::binary);
        // Opening the stream again empties the file. The three bytes in front are the UTF-8 byte
        // order mark; if they were kept, the line would not begin with "[" and the section would
        // be missed.
        aus << "\xEF\xBB\xBF[A]\nName=Jürgen\n";
    }
    EXPECT_EQ(INIfilefunc::leseEintrag(pfad, "A", "Name"), "Jürgen");
    // A missing file answers like a missing key and does not throw.
    EXPECT_EQ(INIfilefunc::leseEintrag((ordner / "fehlt.ini").string(), "A", "Name"), "no");
}
