/*
 * Reads the directly entered values of a load model (power, lowered power, lowering period,
 * capacity time) and checks what reaches the caller when cells are empty, textual or out of range.
 * Models are built in memory, registered as workbooks and read through the global evaluator, which
 * returns the power and writes the rest into the caller's variables. Faults surface as message
 * lines, not as dialog boxes. Reading these values shares the current workbook and the cache with
 * the evaluation of the charging times, so the last test mixes both in a fixed order.
 */
#include "Testumgebung.h"

using namespace tembra;
using namespace tembra::test;
using namespace tembra::lademodellbau;

namespace {

Modell direktModell(const std::string& name) {
    Modell m;
    m.name = name;
    m.ausgaenge = {{"F1", Inhalt::zeit(22), Inhalt::zeit(6)}, {"D1", Inhalt::zeit(7), Inhalt::zeit(9)}};
    setzeDirektwerte(m);
    return m;
}

// Used when A26 is empty: the result is 0 and the caller's variables stay as they were. The second
// text goes with cells that hold something unusable, where reading still returns a power.
const char* kFehlerhaft = "Fehler im Lademodell entdeckt, Prognose fehlerhaft!";
const char* kWahrscheinlich = "Fehler im Lademodell entdeckt, Prognose wahrscheinlich fehlerhaft!";

class Direktwerte : public LademodellUmgebung {};

} // namespace

TEST_F(Direktwerte, WerteUndMeldungen) {
    struct Fall {
        const char* name;
        std::map<std::string, Inhalt> zellen;
        float leistung, abges;
        double beginn, ende;
        int kapZeit;
        const char* meldung; // nullptr: none
    };
    // The caller's copies start from these values.
    const float abgesVorher = -1.0f;
    // None of these start values equals a value the model delivers, so a variable left alone can
    // be told from one that was written.
    const double beginnVorher = uhr(21), endeVorher = 1 + uhr(5);
    const int kapVorher = 5;
    // An unusable word in A26 or A28 replaces both powers by 0.5 and 0.6, even if the other cell
    // is fine. An empty period is written as 0 and 0 without a message, while a text in A30 leaves
    // the period and the capacity time alone. A35 is cut to whole hours (7.9 gives 7); 0 and 30
    // are ignored silently, 24 is still accepted. An end before the begin belongs to the next day:
    // 22:00 to 6:00 ends at 1.25, 1:00 to 5:00 stays within one day.
    const Fall faelle[] = {
        {"vollstaendig", {}, 1.5f, 0.5f, uhr(22), 1.25, 8, nullptr},
        {"A26 leer", {{"A26", Inhalt::leer()}}, 0.0f, abgesVorher, beginnVorher, endeVorher, kapVorher, kFehlerhaft},
        {"A26 leerer Text", {{"A26", Inhalt::text_("")}}, 0.0f, abgesVorher, beginnVorher, endeVorher, kapVorher,
         kFehlerhaft},
        {"A26 Wort", {{"A26", Inhalt::text_("viel")}}, 0.5f, 0.6f, beginnVorher, endeVorher, kapVorher,
         kWahrscheinlich},
        {"A28 Wort", {{"A28", Inhalt::text_("halb")}}, 0.5f, 0.6f, beginnVorher, endeVorher, kapVorher,
         kWahrscheinlich},
        {"Absenkung und Kapazitaet leer",
         {{"A30", Inhalt::leer()}, {"B30", Inhalt::leer()}, {"A35", Inhalt::leer()}}, 1.5f, 0.5f, 0.0, 0.0,
         kapVorher, nullptr},
        {"A30 als Text", {{"A30", Inhalt::text_("22:00")}}, 1.5f, 0.5f, beginnVorher, endeVorher, kapVorher,
         kWahrscheinlich},
        {"A35 Wort", {{"A35", Inhalt::text_("acht")}}, 1.5f, 0.5f, uhr(22), 1.25, kapVorher, kWahrscheinlich},
        {"A35 7,9", {{"A35", Inhalt::wert(7.9)}}, 1.5f, 0.5f, uhr(22), 1.25, 7, nullptr},
        {"A35 30", {{"A35", Inhalt::wert(30)}}, 1.5f, 0.5f, uhr(22), 1.25, kapVorher, nullptr},
        {"A35 0", {{"A35", Inhalt::wert(0)}}, 1.5f, 0.5f, uhr(22), 1.25, kapVorher, nullptr},
        {"A35 24", {{"A35", Inhalt::wert(24)}}, 1.5f, 0.5f, uhr(22), 1.25, 24, nullptr},
        {"Absenkung am selben Tag", {{"A30", Inhalt::zeit(1)}, {"B30", Inhalt::zeit(5)}}, 1.5f, 0.5f, uhr(1),
         uhr(5), 8, nullptr},
        {"Zahlen als Texte", {{"A26", Inhalt::text_("2,5")}, {"A28", Inhalt::text_("0,25")}}, 2.5f, 0.25f,
         uhr(22), 1.25, 8, nullptr},
    };
    int n = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The running number gives each case a model name of its own, so no case meets the
        // workbook of an earlier one.
        Modell m = direktModell("Direkt_" + std::to_string(n++));
        for (const auto& [a, in] : fall.zellen) m.zellen[a] = in;
        const int32_t mid = registriere(m);
        // Lines collect over the whole loop, and the check below compares the complete list.
        meldungen.clear();
        float abges = abgesVorher;
        uint8_t kap = kapVorher;
        double beginn = beginnVorher, ende = endeVorher;
        const float leistung = gExcelWrapper->gibDirektLeistung(mid, abges, kap, beginn, ende);
        EXPECT_FLOAT_EQ(leistung, fall.leistung);
        EXPECT_FLOAT_EQ(abges, fall.abges);
        EXPECT_NEAR(beginn, fall.beginn, 1e-9);
        EXPECT_NEAR(ende, fall.ende, 1e-9);
        EXPECT_EQ(kap, fall.kapZeit);
        if (fall.meldung) EXPECT_EQ(meldungen, std::vector<std::string>{fall.meldung});
        else EXPECT_TRUE(meldungen.empty());
    }
    EXPECT_TRUE(dialoge.aufrufe().empty());
}

// The model's own lowering period and capacity time reach only the caller's
// copies: the settings keep the user's values, so a later customer whose
// model has no usable period works with the settings, not with the model
// computed before.
TEST_F(Direktwerte, EinstellungenBleibenUnberuehrt) {
    gAbsenkZBeginn = uhr(21);
    gAbsenkZEnde = 1 + uhr(4);
    gGEHSpKapZeit = 5;
    const int32_t mitWerten = registriere(direktModell("Mit_Werten"));
    Modell ohne = direktModell("Ohne_Absenkung");
    ohne.zellen["A30"] = Inhalt::text_("nachts");
    const int32_t ohneWerte = registriere(ohne);
    // The order matters: the model with usable values comes first, so if its 22:00 or 8 leaked
    // into the settings, the second pass would start from them and fail.
    for (int32_t mid : {mitWerten, ohneWerte}) {
        float abges = 0;
        uint8_t kap = gGEHSpKapZeit;
        double beginn = gAbsenkZBeginn, ende = gAbsenkZEnde;
        gExcelWrapper->gibDirektLeistung(mid, abges, kap, beginn, ende);
        if (mid == ohneWerte) {
            EXPECT_NEAR(beginn, uhr(21), 1e-9);
            EXPECT_NEAR(ende, 1 + uhr(4), 1e-9);
            EXPECT_EQ(kap, 5);
        } else {
            EXPECT_NEAR(beginn, uhr(22), 1e-9);
            EXPECT_EQ(kap, 8);
        }
    }
    EXPECT_NEAR(gAbsenkZBeginn, uhr(21), 1e-12);
    EXPECT_NEAR(gAbsenkZEnde, 1 + uhr(4), 1e-12);
    EXPECT_EQ(gGEHSpKapZeit, 5);
}

TEST_F(Direktwerte, LadedauerNurAusOffenerMappe) {
    const int32_t mid = registriere(beispielmodelle().back());
    ASSERT_EQ(beispielmodelle().back().name, "GEH_Direkt");
    const int32_t oid = legeOrtAn("Berlin");
    const double t = tag(2026, 1, 14);
    setzeWetter("Berlin", t, "TMittel", -2.0);
    // The duration is taken only from a workbook that is already open; before the first evaluation
    // the answer is 0.
    EXPECT_DOUBLE_EQ(gExcelWrapper->gibDirektLadedauer(mid), 0.0);
    EXPECT_EQ(gExcelApp->anzahlMappen(), 0) << "nothing is opened";
    Ladezeiten z{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, z, oid));
    EXPECT_NEAR(z[0][1], uhr(8), 1e-9) << "C3 - C4";
    // D block after F and Z: e = 5, D windows from row 6; D2 ends an hour
    // later below 0 °C.
    EXPECT_NEAR(z[6][0], uhr(7), 1e-9);
    EXPECT_NEAR(z[7][1], uhr(21), 1e-9);
    // The same call as above now finds the evaluated workbook and gives two hours.
    EXPECT_NEAR(gExcelWrapper->gibDirektLadedauer(mid), uhr(2), 1e-12);
    // Reading the values of the cached model keeps the cache; another
    // model's values drop it.
    float abges = 0;
    uint8_t kap = 5;
    double b = 0, e = 0;
    gExcelWrapper->gibDirektLeistung(mid, abges, kap, b, e);
    EXPECT_TRUE(gExcelWrapper->hatCache());
    const int32_t andere = registriere(direktModell("Andere"));
    gExcelWrapper->gibDirektLeistung(andere, abges, kap, b, e);
    EXPECT_FALSE(gExcelWrapper->hatCache());
    Ladezeiten z2{};
    ASSERT_TRUE(Excelarbeit::ermittleLadezeiten(mid, t, z2, oid));
    // One write per evaluation of this model; the two readings of direct values in between add
    // none.
    EXPECT_EQ(gExcelWrapper->anzahlEingabeSchreibungen(), 2);
    EXPECT_EQ(z, z2);
}
