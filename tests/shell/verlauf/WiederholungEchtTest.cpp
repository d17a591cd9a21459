// The repeat of a recorded run with the real engine: after the customers'
// values, the settings and the options have changed, the repeat writes the
// same Prognose rows as the original run and records no run of its own.
#include "Laufdaten.h"

#include "engine/Prognosen.h"
#include "platform/ui/SkriptDialoge.h"
#include "shell/Laufverlauf.h"
#include "shell/Optionen.h"

#include <gtest/gtest.h>

using namespace tembra;
using laufdaten::liste;

namespace {

const double kErster = konv::tagNummer(2004, 1, 5);

// Every stored row of the customer-list runs, in key order, as text.
std::vector<std::string> prognoseZeilen() {
    std::string spalten;
    for (int k = 1; k <= 96; ++k) spalten += std::string(",p") + (k < 10 ? "0" : "") + std::to_string(k);
    db::Recordset r(gDBVerbindung, "select kid,Datum" + spalten + " from Prognose where gid=0 order by Datum,kid");
    std::vector<std::string> zeilen;
    for (; !r.eof(); r.moveNext()) {
        std::string z;
        for (int i = 0; i < r.fieldCount(); ++i) z += r.field(i).alsTextOderLeer() + ";";
        zeilen.push_back(z);
    }
    return zeilen;
}

} // namespace

TEST(WiederholungEcht, RepeatReproducesTheOriginalRows) {
    laufdaten::Datenordner daten(kErster);
    ui::SkriptDialoge dialoge;
    dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    ui::DialogeWaechter waechter(dialoge);
    const int32_t k1 = daten.kunde({1, 12, 1, "Speicher_Fest", 2});
    const int32_t k2 = daten.kunde({5, 15, 1, "GEH_Direkt", 2});
    const int32_t k3 = daten.kunde({7, 8, 1, "WP_Standard", 3});
    const double letzter = kErster + 3;

    gF4S = gF5S = gF6S = true;
    Prognosen::starteKundenPrognose(liste({k1, k2, k3}), kErster, letzter, "");
    const auto original = prognoseZeilen();
    ASSERT_FALSE(original.empty()) << ::testing::PrintToString(dialoge.meldungsTexte());
    db::Recordset v(gDBVerbindung, "select Datum from Verlauf");
    ASSERT_EQ(v.recordCount(), 1);
    const double key = v.field(0).alsDouble();
    v.close();

    // Since then: other annual demands, other settings, other options.
    gDBVerbindung.execute("update Kunden set JahresHeizEBedarf=JahresHeizEBedarf*3, JVBWert=JVBWert+900");
    gF1 = 20, gF2 = 90, gWWB = 0.4f, gCOP = 4.5f;
    Datenbankarbeit::speichereFormfaktoren();
    shell::mnuOptHEBAlg_Click(0);
    gOptionen.mnuOptTM.Checked = true;
    gOptionen.mnuOptTMAe.Checked = false;

    ASSERT_TRUE(shell::wiederholeLauf(key));
    EXPECT_EQ(prognoseZeilen(), original);
    db::Recordset nachher(gDBVerbindung, "select Datum,QuitCode from Verlauf");
    ASSERT_EQ(nachher.recordCount(), 1);
    EXPECT_EQ(nachher.field("QuitCode").alsLong(), 9);
    nachher.close();
    EXPECT_EQ(gF1, 20);
    EXPECT_EQ(gibOptionTProg(), 0);
    EXPECT_TRUE(gOptionen.mnuOptTM.Checked);

    // An ordinary run with today's values computes something else.
    Prognosen::starteKundenPrognose(liste({k1, k2, k3}), kErster, letzter, "");
    EXPECT_NE(prognoseZeilen(), original);
}
