/*
 * Checks how customer values are converted by column name and how customers are inserted, updated
 * and linked to a weather table. The conversion and text tests need no database. The others work
 * on a freshly created data folder whose file is opened before each test, and read single cells
 * back through the global connection. Where nothing may be written, they compare a text image of
 * the whole database from before and after.
 */
#include "Hilfen.h"

#include "data/Kundenfelder.h"
#include "data/Kundensatz.h"
#include "platform/core/Konvertierung.h"

using namespace tembra;
using namespace tembra::test;
using db::Wert;

namespace {

struct Kundenzeilen : DatenTest {
    // The base SetUp must run first: it creates the data folder and sets gDatenPfad, and oeffne()
    // depends on both.
    void SetUp() override {
        DatenTest::SetUp();
        oeffne();
    }
    std::string feld(int32_t kid, const std::string& spalte) {
        // Only the KID is bound; the column name becomes part of the SQL text, so callers pass
        // fixed names. eof() has to be asked before field(0) is read, which also keeps a missing
        // row, a null and an empty text apart in the result.
        db::Recordset r(gDBVerbindung, "select " + spalte + " from Kunden where KID=?", {Wert(kid)});
        return r.eof() ? "<keine Zeile>" : r.field(0).istNull() ? "<null>" : r.field(0).alsText();
    }
};

} // namespace

TEST(Kundenfelder, ZeilennummernSpaltenUndBildschirmfolge) {
    const auto& felder = kundenfelder();
    for (int i = 0; i < kAnzahlKundenfelder; ++i) {
        // index counts from 0 and zeilenNummer from 1, so the field at position 0 carries row
        // number 1.
        EXPECT_EQ(felder[static_cast<size_t>(i)].index, i);
        EXPECT_EQ(felder[static_cast<size_t>(i)].zeilenNummer, i + 1);
        // Every field's column is one the writer knows.
        EXPECT_NO_THROW(Kundensatz::spaltenWert(felder[static_cast<size_t>(i)].spalte, Wert()));
    }
    // Top to bottom the row numbers read 1..11, 14, 13, 12, 15..18.
    std::vector<int> folge;
    std::vector<const Kundenfeld*> sortiert;
    for (const auto& f : felder) sortiert.push_back(&f);
    // A stable sort keeps fields with the same oben in table order, so the expected sequence does
    // not depend on how ties fall.
    std::stable_sort(sortiert.begin(), sortiert.end(), [](auto* a, auto* b) { return a->oben < b->oben; });
    for (auto* f : sortiert) folge.push_back(f->zeilenNummer);
    EXPECT_EQ(folge, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 13, 12, 15, 16, 17, 18}));
}

TEST(Kundenfelder, ZeichenStattBytes) {
    EXPECT_EQ(konv::zeichenZahl("Müller"), 6u);
    // Four characters are five bytes in UTF-8, because Ä takes two; a cut after four bytes would
    // give "Ärz".
    EXPECT_EQ(konv::ersteZeichen("Ärzteöl", 4), "Ärzt");
    EXPECT_EQ(konv::ersteZeichen("ab", 5), "ab");
    EXPECT_EQ(konv::ersteZeichen("äöü", 0), "");
}

TEST(Kundensatz, WerteWerdenNachIhrerSpalteUmgewandelt) {
    using Kundensatz::spaltenWert;
    EXPECT_EQ(spaltenWert("AnlagenLeistung", Wert("12")), Wert(12.0f));
    EXPECT_EQ(spaltenWert("JahresHeizEBedarf", Wert("12,5")), Wert(12.5f));
    // A decimal comma with no digits after it still converts.
    EXPECT_EQ(spaltenWert("JahresHeizEBedarf", Wert("12,")), Wert(12.0f));
    EXPECT_EQ(spaltenWert("JVBWert", Wert("3500")), Wert(3500));
    EXPECT_EQ(spaltenWert("Lademodell", Wert(2.5)), Wert(2)); // half to even
    EXPECT_EQ(spaltenWert("PLZ", Wert(12345)), Wert("12345"));
    EXPECT_EQ(spaltenWert("überarbeiten", Wert(true)), Wert(true));
    // These 19 characters take 27 bytes in UTF-8 and pass, while 21 plain letters overflow in the
    // table below: the length limit counts characters, not bytes.
    EXPECT_EQ(spaltenWert("Vorname", Wert("Jörg-Äöüßéè-Ålesund")), Wert("Jörg-Äöüßéè-Ålesund")); // 19 characters

    // Each case must fail with its own error number. Text that is not entirely a number is a type
    // mismatch, even when it starts with one. A 1 followed by 45 zeros exceeds the range of a
    // float, and 99999999999 that of a 32-bit integer. KID and unknown column names are refused
    // before any SQL could use them.
    struct Fall {
        const char* spalte;
        Wert wert;
        long nummer;
    } faelle[] = {
        {"JahresHeizEBedarf", Wert("1,0 where 1=1 --"), kTypenUnvertraeglich},
        {"JahresHeizEBedarf", Wert("1,2,3"), kTypenUnvertraeglich},
        {"JahresHeizEBedarf", Wert("1" + std::string(45, '0')), kUeberlauf},
        {"AnlagenBauJahr", Wert("99999999999"), kUeberlauf},
        {"JVBWert", Wert("x"), kTypenUnvertraeglich},
        {"Vorname", Wert(std::string(21, 'a')), kUeberlauf},
        {"KID", Wert(1), db::kElementNichtGefunden},
        {"Kunden; drop table Kunden", Wert(1), db::kElementNichtGefunden},
    };
    for (const auto& f : faelle) {
        try {
            Kundensatz::spaltenWert(f.spalte, f.wert);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without
            // throwing, so the catch below does not swallow it.
            ADD_FAILURE() << f.spalte << " " << f.wert.alsText();
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), f.nummer) << f.spalte << " " << f.wert.alsText();
        }
    }
}

TEST_F(Kundenzeilen, EinfuegenUndAendernMitGebundenenWerten) {
    const int32_t kid = Kundensatz::fuegeKundeEin({{"Kundennummer", Wert("O'Brien-1")},
                                                   {"Nachname", Wert("O'Brien")},
                                                   {"JahresHeizEBedarf", Wert("20,5")},
                                                   {"ViertelStundenAbweichung", Wert(7)}});
    // The second customer shows that the update further down touches only the row of the given
    // KID.
    const int32_t andere = Kundensatz::fuegeKundeEin({{"Kundennummer", Wert("K2")}});
    EXPECT_GT(kid, 0);
    EXPECT_EQ(feld(kid, "Nachname"), "O'Brien");
    EXPECT_EQ(feld(kid, "JahresHeizEBedarf"), "20,5");
    EXPECT_EQ(feld(kid, "ViertelStundenAbweichung"), "7");
    EXPECT_EQ(feld(kid, "AnlagenTyp"), "0"); // the table's default

    // The quote must arrive as data. Spliced into the statement it would end the literal and
    // comment out the where clause, and the other customer would change too.
    EXPECT_EQ(Kundensatz::aendereKunde(kid, {{"Vorname", Wert("x' or 1=1 --")}, {"JVBWert", Wert("42")}}), 1);
    EXPECT_EQ(feld(kid, "Vorname"), "x' or 1=1 --");
    EXPECT_EQ(feld(andere, "Vorname"), "<null>");
    EXPECT_EQ(feld(andere, "JVBWert"), "0");

    // A value that does not convert writes nothing.
    const std::string vorher = abbild(gDBVerbindung);
    // Ort converts and stands before the value that fails, so a column-by-column write would leave
    // "Neu" behind.
    EXPECT_THROW(Kundensatz::aendereKunde(kid, {{"Ort", Wert("Neu")}, {"JahresHeizEBedarf", Wert("1,0 where 1=1 --")}}),
                 Fehler);
    EXPECT_THROW(Kundensatz::fuegeKundeEin({{"Kundennummer", Wert("K3")}, {"AnlagenBauJahr", Wert("19a9")}}), Fehler);
    EXPECT_EQ(abbild(gDBVerbindung), vorher);
}

TEST_F(Kundenzeilen, WettertabelleDesKundenBekommtDieEingabenSeinesModells) {
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LM', 'Wind,Datum')");
    // letzteId() has to be read before the next insert, which would replace it.
    const auto mid = static_cast<int32_t>(gDBVerbindung.letzteId());
    const int32_t oid = Datenbankarbeit::legeWetterPunktAn("Nord");
    const int32_t kid = Kundensatz::fuegeKundeEin({{"Lademodell", Wert(mid)}, {"Wetterbezug", Wert(oid)}});
    // Follows the customer to its model and location. Of the model's list 'Wind,Datum' only Wind
    // adds a pair of columns, _p and _ist; Datum is already there and must not appear twice.
    Kundensatz::erweitereWetterTabelleFuerKunde(kid);
    EXPECT_EQ(gDBVerbindung.spaltenNamen("Nord"),
              (std::vector<std::string>{"Datum", "TMittel_p", "TMittel_ist", "Wind_p", "Wind_ist"}));
    // A location without a row is an error of the caller's.
    EXPECT_THROW(Kundensatz::erweitereWetterTabelle(mid, 999), Fehler);
}
