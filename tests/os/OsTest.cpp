#include "platform/core/Fehler.h"
#include "platform/os/Benutzereinstellungen.h"
#include "platform/os/Codepage.h"
#include "platform/os/Dateisystem.h"
#include "platform/os/Programmstart.h"
#include "platform/os/Sperrdatei.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace tembra;
namespace fs = std::filesystem;

namespace {

std::string lies(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    std::ostringstream s;
    s << ein.rdbuf();
    return s.str();
}

void schreibeRoh(const std::string& pfad, const std::string& inhalt) {
    std::ofstream aus(pfad, std::ios::binary);
    aus << inhalt;
}

long fehlerNummer(const std::function<void()>& f) {
    try {
        f();
    } catch (const Fehler& e) {
        return e.nummer();
    }
    return 0;
}

class OsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::string pfad(const std::string& name) const { return tmp.filePath(QString::fromStdString(name)).toStdString(); }
    Dateisystem fso;
};

TEST(Codepage, Windows1252RoundTrip) {
    const std::string text = "Grüße: Ä Ö Ü ß € „Zitat“ – ‰ Œ ™ ÿ";
    const std::string bytes = zuEinzelbyte(text);
    EXPECT_EQ(bytes.find('\xFC'), 2u); // ü
    EXPECT_NE(bytes.find('\x80'), std::string::npos); // €
    EXPECT_NE(bytes.find('\x84'), std::string::npos); // „
    EXPECT_NE(bytes.find('\x96'), std::string::npos); // –
    EXPECT_EQ(ausEinzelbyte(bytes), text);
    // every byte survives the way back and forth
    std::string alle;
    for (int b = 1; b < 256; ++b) alle += static_cast<char>(b);
    EXPECT_EQ(zuEinzelbyte(ausEinzelbyte(alle)), alle);
}

TEST(Codepage, UnrepresentableAndMalformedBecomeQuestionMarks) {
    struct Fall {
        std::string ein, aus;
    } faelle[] = {
        {"中", "?"},
        {"a\xC3", "a?"},            // cut sequence
        {"\xC0\xAF", "??"},         // overlong
        {"x\xFFy", "x?y"},
        {"😀!", "?!"},
        {"\xED\xA0\x80", "???"},    // surrogate
    };
    for (const auto& f : faelle) EXPECT_EQ(zuEinzelbyte(f.ein), f.aus) << f.ein;
}

TEST_F(OsTest, TextFileIsWrittenInCodePageWithCrLf) {
    const std::string datei = pfad("Tembra.Temp.Data.Resultat.txt");
    {
        auto t = fso.erzeugeTextdatei(datei);
        t->schreibeZeile("01.01.2026;1,5;Größe");
        t->schliesse();
        t->schliesse(); // twice is harmless
    }
    {
        auto t = fso.oeffneZumAnhaengen(datei);
        t->schreibe("Ende");
    } // the destructor closes
    EXPECT_EQ(lies(datei), "01.01.2026;1,5;Gr\xF6\xDF" "e\r\nEnde");
    EXPECT_EQ(fso.leseTextdatei(datei), "01.01.2026;1,5;Größe\r\nEnde");
    EXPECT_EQ(fehlerNummer([&] { fso.erzeugeTextdatei(datei, false); }), kDateiExistiertBereits);
    EXPECT_EQ(fehlerNummer([&] { fso.oeffneZumAnhaengen(pfad("fehlt.txt"), false); }), kDateiFehlt);
    EXPECT_EQ(fehlerNummer([&] { fso.erzeugeTextdatei(pfad("kein/ordner.txt")); }), kPfadNichtGefunden);
}

TEST_F(OsTest, DeleteAlsoReadOnlyFiles) {
    const std::string datei = pfad("schreibgeschuetzt.txt");
    schreibeRoh(datei, "x");
    fs::permissions(datei, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(fso.existiertDatei(datei));
    fso.loescheDatei(datei);
    EXPECT_FALSE(fso.existiertDatei(datei));
    EXPECT_EQ(fehlerNummer([&] { fso.loescheDatei(datei); }), kDateiFehlt);
    // a folder is not a file
    EXPECT_FALSE(fso.existiertDatei(tmp.path().toStdString()));
    EXPECT_TRUE(fso.existiertOrdner(tmp.path().toStdString()));
}

TEST_F(OsTest, MoveKeepsAnExistingDestinationUnlessAsked) {
    const std::string a = pfad("OrientierungsPrognose.xlsx"), b = pfad("Auftrag 1.xlsx");
    schreibeRoh(a, "neu");
    schreibeRoh(b, "alt");
    EXPECT_EQ(fehlerNummer([&] { fso.verschiebeDatei(a, b); }), kDateiExistiertBereits);
    EXPECT_EQ(lies(b), "alt");
    EXPECT_TRUE(fso.existiertDatei(a));
    fso.verschiebeDatei(a, b, true);
    EXPECT_EQ(lies(b), "neu");
    EXPECT_FALSE(fso.existiertDatei(a));
    EXPECT_EQ(fehlerNummer([&] { fso.verschiebeDatei(a, b); }), kDateiFehlt);
    EXPECT_EQ(fehlerNummer([&] { fso.verschiebeDatei(b, pfad("nirgends/x.xlsx")); }), kPfadNichtGefunden);
}

TEST_F(OsTest, FoldersAndShortPath) {
    const std::string ordner = pfad("Daten/Prognosen");
    fso.erzeugeOrdner(ordner);
    fso.erzeugeOrdner(ordner); // existing: fine
    EXPECT_TRUE(fso.existiertOrdner(ordner));
    EXPECT_EQ(fso.kurzerPfad(ordner), ordner);
    EXPECT_EQ(fehlerNummer([&] { fso.kurzerPfad(pfad("fehlt")); }), kPfadNichtGefunden);
}

TEST_F(OsTest, SettingsRoundTripInOwnFile) {
    const std::string ini = pfad("einstellungen.ini");
    {
        Benutzereinstellungen e(ini);
        EXPECT_EQ(e.lese("Max", "D", "254"), "254");
        EXPECT_EQ(e.lese("Opt", "I", "01.01.1999"), "01.01.1999");
        e.schreibe("Max", "D", "65530");
        e.schreibe("Opt", "I", "21.12.2026 19:30:00");
    }
    Benutzereinstellungen e(ini);
    EXPECT_EQ(e.lese("Max", "D", "254"), "65530");
    EXPECT_EQ(e.lese("Opt", "I"), "21.12.2026 19:30:00");
    e.loesche("Max", "D");
    EXPECT_EQ(e.lese("Max", "D", "254"), "254");
}

TEST_F(OsTest, UserSettingsLiveUnderOrganisationVelsarin) {
    // Point the user scope at a temporary folder before the first use.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
    {
        Benutzereinstellungen e;
        e.schreibe("Max", "D", "254");
        e.sichere();
    }
    EXPECT_TRUE(QFile::exists(tmp.filePath("Velsarin/Tembra.conf")));
    Benutzereinstellungen e;
    EXPECT_EQ(e.lese("Max", "D"), "254");
}

TEST_F(OsTest, StartsProgramWithoutShellAndWithoutWaiting) {
    // A name full of shell characters reaches the program unchanged.
    const std::string ziel = pfad("a b; echo x > c.txt");
    const int64_t pid = starteProgramm("/usr/bin/touch", {ziel});
    EXPECT_GT(pid, 0);
    for (int i = 0; i < 200 && !fso.existiertDatei(ziel); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fso.existiertDatei(ziel));
    EXPECT_FALSE(fso.existiertDatei(pfad("c.txt")));
    EXPECT_EQ(fehlerNummer([&] { starteProgramm(pfad("kompaktieren"), {}); }), kDateiFehlt);
}

TEST_F(OsTest, LockFileIsExclusiveAndStaleFilesDoNotBlock) {
    const std::string lqz = pfad("data.lqz");
    {
        Sperrdatei sperre(lqz);
        EXPECT_TRUE(fso.existiertDatei(lqz));
        EXPECT_TRUE(Sperrdatei::istGesperrt(lqz));
        EXPECT_EQ(fehlerNummer([&] { Sperrdatei zweite(lqz); }), kDateiInBenutzung);
    }
    EXPECT_FALSE(fso.existiertDatei(lqz));
    EXPECT_FALSE(Sperrdatei::istGesperrt(lqz));
    schreibeRoh(lqz, ""); // left behind by a crash
    EXPECT_FALSE(Sperrdatei::istGesperrt(lqz));
    Sperrdatei neu(lqz);
    EXPECT_TRUE(Sperrdatei::istGesperrt(lqz));
}

TEST_F(OsTest, WaitUntilLockFileIsGone) {
    const std::string lqz = pfad("data.lqz");
    schreibeRoh(lqz, "");
    int aufrufe = 0;
    EXPECT_TRUE(warteBisVerschwunden(lqz, std::chrono::seconds(2), [&] {
        if (++aufrufe == 3) fs::remove(lqz);
    }, std::chrono::milliseconds(1)));
    EXPECT_EQ(aufrufe, 3);
    schreibeRoh(lqz, "");
    EXPECT_FALSE(warteBisVerschwunden(lqz, std::chrono::milliseconds(30), {}, std::chrono::milliseconds(5)));
}

} // namespace
