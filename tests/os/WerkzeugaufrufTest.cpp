// The tools' command line: the rules on their own, then each tool as the
// shell starts it.
#include "platform/os/Werkzeugaufruf.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace tembra;
namespace fs = std::filesystem;

namespace {

const os::Werkzeug kWerkzeug{"werkzeug", "<Ordner>", "Tut etwas.", {{"--fehlmodelle", "auch die fehlerhaften"}}};

struct Fall {
    const char* name;
    std::vector<const char*> argumente;
    std::optional<int> ende;     // nothing: the tool goes on
    std::vector<std::string> woerter;
    bool mitOption = false;
    bool hilfeAufStdout = false; // the usage on standard output
    const char* fehlerText = ""; // begins standard error
};

} // namespace

TEST(Werkzeugaufruf, ReadsFoldersOptionsHelpAndRefusals) {
    const std::vector<Fall> faelle = {
        {"ein Ordner", {"daten"}, std::nullopt, {"daten"}},
        {"mit Option", {"--fehlmodelle", "daten"}, std::nullopt, {"daten"}, true},
        {"Option danach", {"daten", "--fehlmodelle"}, std::nullopt, {"daten"}, true},
        {"--help", {"--help"}, 0, {}, false, true},
        {"-h", {"-h"}, 0, {}, false, true},
        {"Hilfe nach einem Ordner", {"daten", "-h"}, 0, {}, false, true},
        {"unbekannte Option", {"--hilfe"}, 2, {}, false, false, "werkzeug: unbekannte Option \"--hilfe\"\nAufruf: werkzeug"},
        {"unbekannte kurze Option", {"-x", "daten"}, 2, {}, false, false, "werkzeug: unbekannte Option \"-x\""},
        {"kein Ordner", {}, 2, {}, false, false, "Aufruf: werkzeug [Optionen] <Ordner>"},
        {"zwei Ordner", {"a", "b"}, 2, {}, false, false, "Aufruf: werkzeug"},
        {"Ordner mit Minus nach --", {"--", "-ordner"}, std::nullopt, {"-ordner"}},
        {"--help nach -- ist ein Ordner", {"--", "--help"}, std::nullopt, {"--help"}},
        {"ein einzelnes Minus ist ein Ordner", {"-"}, std::nullopt, {"-"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<const char*> argv{"werkzeug"};
        argv.insert(argv.end(), f.argumente.begin(), f.argumente.end());
        os::Werkzeugaufruf a;
        std::string aus, fehler;
        EXPECT_EQ(os::leseWerkzeugaufruf(kWerkzeug, static_cast<int>(argv.size()), argv.data(), a, aus, fehler), f.ende);
        if (!f.ende) {
            EXPECT_EQ(a.woerter, f.woerter);
            EXPECT_EQ(a.optionen.count("--fehlmodelle") > 0, f.mitOption);
        }
        EXPECT_EQ(aus.empty(), !f.hilfeAufStdout);
        if (f.hilfeAufStdout) {
            EXPECT_EQ(aus.rfind("Aufruf: werkzeug [Optionen] <Ordner>\nTut etwas.\n", 0), 0u) << aus;
            EXPECT_NE(aus.find("--fehlmodelle"), std::string::npos);
            EXPECT_NE(aus.find("-h, --help"), std::string::npos);
        }
        EXPECT_EQ(fehler.rfind(f.fehlerText, 0), 0u) << fehler;
        EXPECT_EQ(fehler.empty(), !f.ende || *f.ende == 0);
    }
}

// Each tool prints its usage for --help and -h and ends with 0, refuses an
// unknown option or a missing folder with 2, and creates nothing then.
TEST(Werkzeugaufruf, EveryToolHelpsAndRefuses) {
    const std::vector<std::pair<std::string, std::string>> werkzeuge = {
        {"tembra-datenordner", TEMBRA_WERKZEUG_DATENORDNER},
        {"tembra-beispieldaten", TEMBRA_WERKZEUG_BEISPIELDATEN},
        {"tembra-kompaktieren", TEMBRA_WERKZEUG_KOMPAKTIEREN},
        {"lademodelle", TEMBRA_WERKZEUG_LADEMODELLE},
    };
    const std::vector<std::pair<std::string, int>> aufrufe = {{"--help", 0}, {"-h", 0}, {"--unbekannt", 2}, {"", 2}};
    for (const auto& [name, pfad] : werkzeuge) {
        for (const auto& [argumente, ende] : aufrufe) {
            SCOPED_TRACE(name + " " + argumente);
            test::TempOrdner platz("werkzeugaufruf");
            const std::string befehl = "cd '" + platz.pfad().string() + "' && '" + pfad + "' " + argumente + " > '" +
                                       platz.datei("aus") + "' 2> '" + platz.datei("fehler") + "'";
            const int status = std::system(befehl.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), ende);
            std::stringstream aus, fehler;
            aus << std::ifstream(platz.datei("aus")).rdbuf();
            fehler << std::ifstream(platz.datei("fehler")).rdbuf();
            const std::string& hilfe = ende == 0 ? aus.str() : fehler.str();
            EXPECT_NE(hilfe.find("Aufruf: " + name + " "), std::string::npos) << hilfe;
            // Nothing but the two output files.
            int eintraege = 0;
            for (const auto& e : fs::directory_iterator(platz.pfad())) eintraege += e.path().filename() != "aus" &&
                                                                                     e.path().filename() != "fehler";
            EXPECT_EQ(eintraege, 0);
        }
    }
}
