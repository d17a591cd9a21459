/*
 * Places time windows into the rows of a Ladezeiten field and compares every row with the expected
 * begin and end. Cell [0][0] holds the count that fixes the layout: whole units are F rows and
 * tenths are Z rows. Rows 1 and 2 are the envelopes of F and Z, the F rows start at 3, the Z rows
 * follow, then come the D envelope and the D rows. The count must therefore be set before the
 * first window is placed. Times are fractions of a day, and a value above 1 lies on the next day.
 */
#include "loadmodels/Platzierung.h"

#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tembra;

namespace {

double t(const std::string& hhmm) {
    // Names the end of the day as 1.0, which is distinct from 00:00 at 0.0.
    if (hhmm == "24:00") return 1.0;
    auto z = konv::leseZeit(hhmm);
    EXPECT_TRUE(z.has_value()) << hhmm;
    // The expectation above does not stop the test, so an unreadable time goes on as 0 instead of
    // an empty optional being read.
    return z.value_or(0.0);
}

// One placement step: "F" add_F, "f" add_F without day shift, "Z", "D"
// add_Z / add_D, "sF", "sZ", "sD" the set operations with a slot, "ordne"
// and "verschiebe" the normalisers.
struct Schritt {
    std::string op;
    std::string von, bis;
    // Counts from 1 and is read only by the set operations.
    int16_t slot = 0;
};

struct Fall {
    const char* name;
    // The starting count: 2.1 means two F rows and one Z row, which puts the first Z slot in row
    // 5.
    double zaehler;
    std::vector<Schritt> schritte;
    std::map<int, std::pair<double, double>> erwartet; // every other row stays 0/0
};

void fuehreAus(Ladezeiten& z, const Schritt& s) {
    // The normalisers take no window, so they return before von and bis are read as times.
    if (s.op == "ordne") return ordneLadezeiten(z);
    if (s.op == "verschiebe") return verschiebeHauptfreigabe(z);
    // Named variables are needed because placing a window can move the end in the caller's
    // variable.
    double b = t(s.von), e = t(s.bis);
    if (s.op == "F") add_F(z, b, e, false);
    else if (s.op == "f") add_F(z, b, e, true);
    else if (s.op == "Z") add_Z(z, b, e);
    else if (s.op == "D") add_D(z, b, e);
    else if (s.op == "sF") set_F(z, b, e, s.slot);
    else if (s.op == "sZ") set_Z(z, b, e, s.slot);
    else if (s.op == "sD") set_D(z, b, e, s.slot);
    else ADD_FAILURE() << "unknown step " << s.op;
}

constexpr double h = 1.0 / 24.0;

} // namespace

TEST(Platzierung, FensterTexteZuZeilen) {
    // With the day shift, 04:00 to 06:00 after 22:00 to 02:00 begins before the envelope and moves
    // to 1 + 4/24 until 1.25; without it the row stays at 4/24 and the envelope's begin drops to
    // 4/24. D windows shift in the same way: 09:00 after 10:00 becomes 1 + 9/24. "verschiebe" adds
    // one day to F when it lies before Z, as with 01:00 to 05:00 before 13:00. Empty F rows move
    // too, so 0/0 turns into 1/1.
    const Fall faelle[] = {
        {"ueber Mitternacht", 1, {{"F", "22:00", "06:00"}},
         {{1, {22 * h, 1.25}}, {3, {22 * h, 1.25}}}},
        {"leeres Fenster", 1, {{"F", "00:00", "00:00"}}, {}},
        {"Fenster ohne Dauer belegt eine Zeile", 2, {{"F", "06:00", "06:00"}, {"F", "07:00", "08:00"}},
         {{1, {0.25, 8 * h}}, {3, {0.25, 0.25}}, {4, {7 * h, 8 * h}}}},
        {"Tagesversatz", 2, {{"F", "22:00", "02:00"}, {"F", "04:00", "06:00"}},
         {{1, {22 * h, 1.25}}, {3, {22 * h, 1 + 2 * h}}, {4, {1 + 4 * h, 1.25}}}},
        {"ohne Tagesversatz", 2, {{"f", "22:00", "02:00"}, {"f", "04:00", "06:00"}},
         {{1, {4 * h, 1 + 2 * h}}, {3, {22 * h, 1 + 2 * h}}, {4, {4 * h, 0.25}}}},
        {"Slots rueckwaerts, dann geordnet", 2,
         {{"sF", "04:00", "06:00", 2}, {"sF", "22:00", "02:00", 1}, {"ordne", "", ""}},
         {{1, {22 * h, 1.25}}, {3, {22 * h, 1 + 2 * h}}, {4, {1 + 4 * h, 1.25}}}},
        {"Slots rueckwaerts, ungeordnet", 2,
         {{"sF", "04:00", "06:00", 2}, {"sF", "22:00", "02:00", 1}},
         {{1, {22 * h, 1 + 2 * h}}, {3, {22 * h, 1 + 2 * h}}, {4, {4 * h, 0.25}}}},
        {"set_Z Slot 1 hinter zwei F", 2.1, {{"sZ", "13:00", "15:00", 1}},
         {{2, {13 * h, 15 * h}}, {5, {13 * h, 15 * h}}}},
        {"Hauptfreigabe in den Folgetag", 1.1,
         {{"F", "01:00", "05:00"}, {"Z", "13:00", "15:00"}, {"verschiebe", "", ""}},
         {{1, {1 + 1 * h, 1 + 5 * h}}, {2, {13 * h, 15 * h}}, {3, {1 + 1 * h, 1 + 5 * h}},
          {4, {13 * h, 15 * h}}}},
        {"F endet genau um Mitternacht", 1.1,
         {{"F", "22:00", "00:00"}, {"Z", "23:00", "23:30"}, {"verschiebe", "", ""}},
         {{1, {22 * h, 1.0}}, {2, {23 * h, 23.5 * h}}, {3, {22 * h, 1.0}}, {4, {23 * h, 23.5 * h}}}},
        {"ohne Z bewegt sich nichts", 1, {{"F", "01:00", "05:00"}, {"verschiebe", "", ""}},
         {{1, {1 * h, 5 * h}}, {3, {1 * h, 5 * h}}}},
        {"nur Z: die leere F-Huelle wird 1/1", 0.1, {{"Z", "13:00", "15:00"}, {"verschiebe", "", ""}},
         {{1, {1, 1}}, {2, {13 * h, 15 * h}}, {3, {13 * h, 15 * h}}}},
        {"leere Slot-Zeilen werden 1/1", 2.1,
         {{"sF", "01:00", "05:00", 1}, {"sZ", "13:00", "15:00", 1}, {"ordne", "", ""}, {"verschiebe", "", ""}},
         {{1, {1 + 1 * h, 1 + 5 * h}}, {2, {13 * h, 15 * h}}, {3, {1 + 1 * h, 1 + 5 * h}}, {4, {1, 1}},
          {5, {13 * h, 15 * h}}}},
        {"D-Block hinter F und Z", 2.1,
         {{"D", "10:00", "11:00"}, {"D", "09:00", "10:30"}},
         {{6, {10 * h, 1 + 10.5 * h}}, {7, {10 * h, 11 * h}}, {8, {1 + 9 * h, 1 + 10.5 * h}}}},
        {"P und D als Direktfenster ohne Slots", 2,
         {{"F", "22:00", "06:00"}, {"D", "12:00", "13:00"}, {"D", "14:00", "15:00"}, {"verschiebe", "", ""}},
         {{1, {22 * h, 1.25}}, {3, {22 * h, 1.25}}, {5, {12 * h, 15 * h}}, {6, {12 * h, 13 * h}},
          {7, {14 * h, 15 * h}}}},
        {"set_D ordnet nur mit gueltiger erster Zeile", 1,
         {{"sD", "13:00", "14:00", 2}, {"ordne", "", ""}},
         {{4, {0, 14 * h}}, {6, {13 * h, 14 * h}}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Ladezeiten z{};
        z[0][0] = f.zaehler;
        for (const auto& s : f.schritte) fuehreAus(z, s);
        // Row 0 is left out because it holds the count, which is compared separately below.
        for (int r = 1; r < kLadezeitenZeilen; ++r) {
            auto it = f.erwartet.find(r);
            // A row without an entry must be 0/0, so a window that lands in a wrong row is noticed
            // as well.
            const double b = it == f.erwartet.end() ? 0.0 : it->second.first;
            const double e = it == f.erwartet.end() ? 0.0 : it->second.second;
            EXPECT_NEAR(z[r][0], b, 1e-12) << "row " << r << " begin";
            EXPECT_NEAR(z[r][1], e, 1e-12) << "row " << r << " end";
        }
        EXPECT_EQ(z[0][0], f.zaehler) << "the placement never changes the count";
    }
}

TEST(Platzierung, EndeDesAufrufersWirdVerschoben) {
    Ladezeiten z{};
    z[0][0] = 1;
    double b = 22 * h, e = 0.25;
    add_F(z, b, e, false);
    // The end lies before the begin, so add_F adds a day to the caller's own variable: 0.25
    // becomes 1.25.
    EXPECT_DOUBLE_EQ(e, 1.25);
    // The second-release envelope's own cells as begin and end, as the
    // untagged evaluation places its kept outside window.
    z[0][0] = 1.1;
    z[2] = {23 * h, 1 * h};
    // Begin and end are references into the envelope that add_Z itself updates, so it has to cope
    // with its arguments changing along with the field. With a count of 1.1 the window lands in
    // row 4.
    add_Z(z, z[2][0], z[2][1]);
    EXPECT_DOUBLE_EQ(z[2][1], 1 + 1 * h);
    EXPECT_DOUBLE_EQ(z[4][0], 23 * h);
    EXPECT_DOUBLE_EQ(z[4][1], 1 + 1 * h);
}

TEST(Platzierung, VollesFeldVerwirftDasFenster) {
    Ladezeiten z{};
    z[0][0] = 1;
    // Row 49 stays empty and the window is still dropped, so the search of add_F ends at row 48.
    for (int r = 3; r <= 48; ++r) z[r] = {0.1, 0.2};
    const Ladezeiten vorher = z;
    double b = 22 * h, e = 0.25;
    add_F(z, b, e, false);
    // Comparing the whole field also proves that the envelope was not widened for a window that
    // found no row.
    EXPECT_EQ(z, vorher);
    EXPECT_DOUBLE_EQ(e, 0.25) << "a dropped window leaves the end alone";
}

TEST(Platzierung, SlotsAusserhalbWerdenAbgewiesen) {
    struct Fall { const char* op; int16_t slot; double zaehler; };
    // The upper slots would all land in row 50, one past the last: 2 + 48 for F, 3 + 47 for Z
    // behind one F row, and 4 + 46 for D behind its envelope in row 4.
    const Fall faelle[] = {{"sF", 0, 1}, {"sF", -1, 1}, {"sF", 48, 1}, {"sZ", 0, 1.1},
                           {"sZ", 47, 1.1}, {"sD", 0, 1}, {"sD", 46, 1}};
    for (const auto& f : faelle) {
        Ladezeiten z{};
        z[0][0] = f.zaehler;
        double b = 0.1, e = 0.2;
        try {
            if (std::string(f.op) == "sF") set_F(z, b, e, f.slot);
            else if (std::string(f.op) == "sZ") set_Z(z, b, e, f.slot);
            else set_D(z, b, e, f.slot);
            ADD_FAILURE() << f.op << " " << f.slot << " was accepted";
        } catch (const Fehler& fe) {
            EXPECT_EQ(fe.nummer(), 9);
        }
        // The envelopes are still zero, so the slot is refused before either of them is written.
        EXPECT_EQ(z[1][0], 0.0);
        EXPECT_EQ(z[2][0], 0.0);
    }
    // The last slot that still fits lands in row 49.
    Ladezeiten z{};
    z[0][0] = 1;
    double b = 0.1, e = 0.2;
    set_F(z, b, e, 47);
    EXPECT_DOUBLE_EQ(z[49][0], 0.1);
}

TEST(Platzierung, ZaehlerDerMarken) {
    struct Fall { const char* anzahl; std::vector<std::string> marken; double start, erwartet; };
    // F, S and P add 1, Z adds 0.1 and D adds nothing: P1, S1, F1 and Z1 give 3.1. An empty or
    // unknown mark such as f1 makes the count -1. The number is read from the start of the text,
    // so "2 Zeilen" means 2, and marks beyond it are not looked at. With no rows to read, the
    // starting value stays.
    const Fall faelle[] = {
        {"5", {"F", "F", "Z", "D", "D"}, 0, 2.1},
        {"3", {"F", "D", ""}, 0, -1},
        {"0", {}, 0, 0},
        {"0", {}, 1.5, 1.5},
        {"4", {"P1", "S1", "F1", "Z1"}, 0, 3.1},
        {"2", {"f1", "F1"}, 0, -1},
        {"2 Zeilen", {"Z1", "Z2"}, 0, 0.2},
        {"x", {}, 0, 0},
        {"3", {"F1", "F2", "F3", "X"}, 0, 3},
    };
    for (const auto& f : faelle) {
        Ladezeiten z{};
        z[0][0] = f.start;
        countLadezeiten(z, f.anzahl, [&](int i) {
            // The index starts at 0; beyond the list the answer is an empty mark.
            return i < static_cast<int>(f.marken.size()) ? f.marken[i] : std::string();
        });
        EXPECT_NEAR(z[0][0], f.erwartet, 1e-12) << f.anzahl;
    }
}

TEST(Platzierung, BloeckeAusDemZaehler) {
    struct Fall { double c; int nF, nZ, e; };
    // The D envelope lies at e = 3 + nF + nZ, so 2.1 gives 3 + 2 + 1 = 6 and 0.9 gives 3 + 0 + 9 =
    // 12.
    const Fall faelle[] = {{2.1, 2, 1, 6}, {3.3, 3, 3, 9}, {0.9, 0, 9, 12}, {0, 0, 0, 3}, {5, 5, 0, 8}};
    for (const auto& f : faelle) {
        Ladezeiten z{};
        z[0][0] = f.c;
        const auto b = gibBloecke(z);
        EXPECT_EQ(b.nF, f.nF) << f.c;
        EXPECT_EQ(b.nZ, f.nZ) << f.c;
        EXPECT_EQ(b.e, f.e) << f.c;
    }
    // Counts built up by tenths, as the evaluation does.
    Ladezeiten z{};
    z[0][0] = 3;
    // Tenths are not exact in binary, so the sum differs slightly from the literal 3.3. The split
    // has to round: 3.3 - 3 is a little below 0.3, and cutting off ten times that would give 2.
    for (int i = 0; i < 3; ++i) z[0][0] += 0.1;
    EXPECT_EQ(gibBloecke(z).nZ, 3);
}
