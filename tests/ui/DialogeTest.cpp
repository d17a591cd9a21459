/*
 * Checks the dialog layer that lets the program's message boxes, input boxes and file dialogs run
 * without a screen. The free functions meldung and eingabe and the shared commonDialog object pass
 * each request to the Dialoge implementation installed at that moment. SkriptDialoge answers from
 * a queue filled beforehand and records the requests, while StapelDialoge answers with defaults
 * and writes messages to a stream. A DialogeWaechter installs an implementation for its own
 * lifetime, so answers must be queued before the call that uses them. The last test covers the
 * twips arithmetic alone.
 */
#include "platform/core/Fehler.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/ui/StapelDialoge.h"
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tembra;
using namespace tembra::ui;

namespace {

// Queues the answers in skript and then calls the same free functions the program calls. The
// common dialog is one shared object whose properties outlast a call, so it is reset on both sides
// of a test.
class SeamTest : public ::testing::Test {
protected:
    void SetUp() override { commonDialog().zuruecksetzen(); }
    void TearDown() override { commonDialog().zuruecksetzen(); }
    SkriptDialoge skript;
    // Must stay declared after skript: members are destroyed in reverse order, so the guard goes
    // while the implementation it installed still exists.
    DialogeWaechter waechter{skript};
};

TEST_F(SeamTest, RecordsMessageWithDefaultTitleAndAnswersFromQueue) {
    // Answers are used up in the order they were queued, one per dialog.
    skript.antworte(Antwort::Nein).antworte(Antwort::OK);
    EXPECT_EQ(meldung("Wirklich löschen?", Knoepfe::JaNein, Symbol::Frage, "", 2), Antwort::Nein);
    EXPECT_EQ(meldung("Fertig", Knoepfe::OK, Symbol::Information, "Import"), Antwort::OK);
    ASSERT_EQ(skript.aufrufe().size(), 2u);
    const Aufruf& a = skript.aufrufe()[0];
    EXPECT_EQ(a.art, AufrufArt::Meldung);
    EXPECT_EQ(a.text, "Wirklich löschen?");
    // The call passed an empty title, and the record holds the default title that replaced it.
    EXPECT_EQ(a.titel, "Tembra");
    EXPECT_EQ(a.knoepfe, Knoepfe::JaNein);
    EXPECT_EQ(a.symbol, Symbol::Frage);
    EXPECT_EQ(a.standardKnopf, 2);
    EXPECT_EQ(a.antwort, Antwort::Nein);
    EXPECT_EQ(skript.aufrufe()[1].titel, "Import");
    EXPECT_EQ(skript.offeneAntworten(), 0u);
    EXPECT_TRUE(skript.skriptFehler().empty());
}

// A dialog that nobody scripted throws, and the same failure is also kept in skriptFehler().
TEST_F(SeamTest, EmptyQueueIsAClearFailure) {
    try {
        meldung("Unerwartet");
        FAIL() << "no SkriptFehler";
    } catch (const SkriptFehler& f) {
        // The exception carries the text of the dialog, so a failing test tells which one was not
        // expected.
        EXPECT_NE(std::string(f.what()).find("Unerwartet"), std::string::npos);
    }
    ASSERT_EQ(skript.skriptFehler().size(), 1u);
    // The call itself is still recorded.
    ASSERT_EQ(skript.aufrufe().size(), 1u);
}

TEST_F(SeamTest, AnswerOfWrongKindOrButtonIsAFailure) {
    skript.antworteEingabe("x");
    EXPECT_THROW(meldung("Frage?", Knoepfe::JaNein), SkriptFehler);
    // Drops the first failure's entry as well, which is why the count at the end is 1 and not 2.
    skript.leere();
    skript.antworte(Antwort::Ja);
    EXPECT_THROW(meldung("Nur OK"), SkriptFehler); // Yes is no button of an OK box
    EXPECT_EQ(skript.skriptFehler().size(), 1u);
}

// With an empty queue the answer comes from the default button, counted from 1 in the order the
// buttons are named. A number beyond the last button falls back to the first: 7 on the
// three-button box gives Abbruch.
TEST_F(SeamTest, DefaultAnswerModeUsesDefaultButton) {
    skript.setzeBeiLeererWarteschlange(SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    struct Fall {
        Knoepfe k;
        int standard;
        Antwort erwartet;
    } faelle[] = {
        {Knoepfe::OK, 1, Antwort::OK},
        {Knoepfe::OKAbbrechen, 2, Antwort::Abbrechen},
        {Knoepfe::JaNein, 1, Antwort::Ja},
        {Knoepfe::JaNein, 2, Antwort::Nein},
        {Knoepfe::JaNeinAbbrechen, 3, Antwort::Abbrechen},
        {Knoepfe::WiederholenAbbrechen, 1, Antwort::Wiederholen},
        {Knoepfe::AbbrechenWiederholenIgnorieren, 3, Antwort::Ignorieren},
        {Knoepfe::AbbrechenWiederholenIgnorieren, 7, Antwort::Abbruch},
    };
    for (const auto& f : faelle) EXPECT_EQ(meldung("?", f.k, Symbol::Keins, "", f.standard), f.erwartet);
    // An input box answers with its proposed text, and ausVorgabe marks the answer as not
    // scripted. A file dialog has no default to give and counts as cancelled.
    EXPECT_EQ(eingabe("Name?", "", "Vorgabe"), "Vorgabe");
    EXPECT_TRUE(skript.letzterAufruf().ausVorgabe);
    EXPECT_FALSE(commonDialog().ShowOpen());
}

// Cancel returns the same empty text as an input left blank. Only the record tells them apart:
// antwortText has no value after a cancel.
TEST_F(SeamTest, InputBoxCancelGivesEmptyText) {
    skript.antworteEingabe("Gruppe A").brecheEingabeAb();
    EXPECT_EQ(eingabe("Wie Soll diese KundenGruppe heißen?", "Gruppenname"), "Gruppe A");
    EXPECT_EQ(eingabe("Beginn des Prognosezeitraumes?"), "");
    auto e = skript.aufrufe(AufrufArt::Eingabe);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].titel, "Gruppenname");
    EXPECT_EQ(e[1].titel, "Tembra");
    EXPECT_FALSE(e[1].antwortText.has_value());
}

TEST_F(SeamTest, FileDialogKeepsFileNameAfterCancel) {
    CommonDialog& cd = commonDialog();
    cd.FileName = "/daten/alt.xlsx";
    cd.InitDir = "/daten";
    cd.Filter = "Arbeitsmappen (*.xlsx)|*.xlsx";
    skript.brecheDateiAb();
    EXPECT_FALSE(cd.ShowOpen());
    EXPECT_EQ(cd.FileName, "/daten/alt.xlsx");

    // Clearing the name first lets a caller recognise a cancel by the name still being empty.
    // Action(1) takes its answer from the same queue as ShowOpen.
    cd.FileName = "";
    skript.brecheDateiAb();
    EXPECT_FALSE(cd.Action(1));
    EXPECT_EQ(cd.FileName, "");

    skript.antworteDatei("/daten/Prognosen/neu.xlsx");
    EXPECT_TRUE(cd.ShowSave());
    EXPECT_EQ(cd.FileName, "/daten/Prognosen/neu.xlsx");
    EXPECT_EQ(cd.FileTitle, "neu.xlsx");
    // The request carried the dialog's settings.
    const Aufruf& a = skript.letzterAufruf();
    EXPECT_TRUE(a.datei.speichern);
    EXPECT_EQ(a.datei.initDir, "/daten");
    EXPECT_EQ(a.datei.filter, "Arbeitsmappen (*.xlsx)|*.xlsx");
}

TEST_F(SeamTest, FileDialogKeepsSettingsOfPreviousUse) {
    CommonDialog& cd = commonDialog();
    cd.Filter = "Text|*.txt";
    cd.Flags = DateiFlags::FileMustExist;
    skript.antworteDatei("/a/b.txt").antworteDatei("/a/c.txt");
    cd.ShowOpen();
    cd.ShowOpen(); // second user sets nothing: sees the first one's filter and the chosen name
    const Aufruf& a = skript.letzterAufruf();
    EXPECT_EQ(a.datei.filter, "Text|*.txt");
    EXPECT_EQ(a.datei.flags, DateiFlags::FileMustExist);
    // The request shows the name as it stood when the dialog opened, so it is the first choice and
    // not /a/c.txt.
    EXPECT_EQ(a.datei.fileName, "/a/b.txt");
}

// The default extension is added only to a chosen name without one: Ergebnis becomes
// Ergebnis.xlsx, Name.csv stays as it is.
TEST_F(SeamTest, FileDialogDefaultExtAndCancelError) {
    CommonDialog& cd = commonDialog();
    cd.DefaultExt = "xlsx";
    skript.antworteDatei("/x/Ergebnis").antworteDatei("/x/a.b/Name.csv");
    cd.ShowSave();
    EXPECT_EQ(cd.FileName, "/x/Ergebnis.xlsx");
    EXPECT_EQ(cd.FileTitle, "Ergebnis.xlsx");
    cd.ShowSave();
    EXPECT_EQ(cd.FileName, "/x/a.b/Name.csv");

    // From here a cancel raises an error instead of returning false. The file name is kept in both
    // cases.
    cd.CancelError = true;
    skript.brecheDateiAb();
    try {
        cd.ShowOpen();
        FAIL();
    } catch (const Fehler& f) {
        EXPECT_EQ(f.nummer(), kDialogAbgebrochen);
    }
    EXPECT_EQ(cd.FileName, "/x/a.b/Name.csv");
}

TEST(StapelDialoge, AnswersDefaultsAndWritesMessages) {
    std::ostringstream aus;
    StapelDialoge stapel(&aus);
    DialogeWaechter w(stapel);
    EXPECT_EQ(meldung("Datei fehlt", Knoepfe::OK, Symbol::Kritisch), Antwort::OK);
    EXPECT_EQ(meldung("Weiter?", Knoepfe::JaNein, Symbol::Frage, "", 2), Antwort::Nein);
    EXPECT_EQ(eingabe("Name?", "", "abc"), "abc");
    // Position 0 means the stream starts with title, colon and text of the first message, with
    // nothing before it.
    EXPECT_EQ(aus.str().find("Tembra: Datei fehlt"), 0u);
    EXPECT_NE(aus.str().find("Weiter?"), std::string::npos);
}

TEST(DialogeAccessor, FallsBackToBatchAndGuardRestores) {
    // setzeDialoge returns the implementation it replaces, which the last line puts back for the
    // tests that follow. With nullptr installed, dialoge() yields the batch implementation.
    Dialoge* vorher = setzeDialoge(nullptr);
    Dialoge& stapel = dialoge();
    {
        SkriptDialoge s;
        DialogeWaechter w(s);
        EXPECT_EQ(&dialoge(), &s);
    }
    EXPECT_EQ(&dialoge(), &stapel);
    {
        // Installed by hand and without a guard, so that the object dies while it is the current
        // one.
        auto* s = new SkriptDialoge;
        setzeDialoge(s);
        delete s; // a destroyed implementation is no longer current
        EXPECT_EQ(&dialoge(), &stapel);
    }
    setzeDialoge(vorher);
}

// An inch has 1440 twips, so a pixel is 15 twips at 96 dpi and 12 at 120 dpi; 4530 / 15 = 302.
// Centring takes half the outer size minus half the inner size, and the vertical result keeps its
// fraction: 4500 - 427.5 = 4072.5.
TEST(Twips, ConversionAndCentring) {
    EXPECT_EQ(twipsZuPixel(4530), 302);
    EXPECT_DOUBLE_EQ(pixelZuTwips(100), 1500);
    EXPECT_DOUBLE_EQ(twipsProPixel(96), 15);
    EXPECT_DOUBLE_EQ(twipsProPixel(120), 12);
    auto p = zentriere(15000, 9000, 4530, 855);
    EXPECT_DOUBLE_EQ(p.links, 7500 - 2265);
    EXPECT_DOUBLE_EQ(p.oben, 4500 - 427.5);
}

} // namespace
