// A group made relevant for schedules in the membership window continues
// its schedule in the next group forecasts, end to end on a small data
// folder with load models and weather data.
#ifndef Q_MOC_RUN // the meta-object compiler does not read concepts
#include "../runs/Laufdaten.h"

#include "customers/Fahrplanregel.h"
#include "customers/frmKGruppenDetail.h"
#include "platform/ui/SkriptDialoge.h"
#endif

#include <QCheckBox>
#include <QTest>

using namespace tembra;
using laufdaten::liste;

class FahrplanLaufTest : public QObject {
    Q_OBJECT

private slots:
    void fahrplanWirdFortgesetzt();
};

void FahrplanLaufTest::fahrplanWirdFortgesetzt() {
    const double erster = konv::tagNummer(2004, 1, 5);
    laufdaten::Datenordner daten(erster, 30, "fahrplanfenster");
    ui::SkriptDialoge dialoge;
    dialoge.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    ui::DialogeWaechter w(dialoge);
    const int32_t k1 = daten.kunde({1, 12, 1, "Speicher_Fest", 2});
    const int32_t k2 = daten.kunde({7, 8, 1, "WP_Standard", 3});
    const int32_t gid = daten.gruppe("Neuer Fahrplan", {k1, k2}, false);

    // A run of the plain group leaves its rows behind.
    double first = erster, last = erster + 2;
    PrognoseMachen::starteGruppenPrognose(liste({gid}), first, last);
    db::Recordset alt(gDBVerbindung, "select count(*) from Prognose where gid=" + std::to_string(gid));
    QVERIFY(alt.field(0).alsLong() > 0);

    {
        gGruppeZumBearbeiten = std::to_string(gid);
        frmKGruppenDetail f;
        QVERIFY(f.chkFahrplan()->isEnabled());
        f.chkFahrplan()->click();
        QVERIFY(f.close());
    }
    QVERIFY(fahrplanregel::istFahrplanGruppe(gid));
    db::Recordset weg(gDBVerbindung, "select count(*) from Prognose where gid=" + std::to_string(gid));
    QCOMPARE(weg.field(0).alsLong(), 0L);

    // The first schedule run ends on its last day; the next one continues after it.
    first = erster;
    last = erster + 3;
    PrognoseMachen::starteGruppenPrognose(liste({gid}), first, last);
    QCOMPARE(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gid), std::string("08.01.2004"));
    first = erster + 1;
    last = erster + 6;
    PrognoseMachen::starteGruppenPrognose(liste({gid}), first, last);
    QCOMPARE(Datenbankarbeit::gibGruppenFeld("FahrplanLetztePrognose", gid), std::string("11.01.2004"));
    auto m = daten.app->oeffne(gPrognosePfad + "Neuer Fahrplan 2004.01.11.xlsx");
    QCOMPARE(m->blatt(2)->wert(6, 2).text(),
             std::string("bis zum 08.01.2004 liegen Fahrplandaten vor. Berechnet wird ab 09.01.2004"));
}

QTEST_MAIN(FahrplanLaufTest)
#include "FahrplanLaufTest.moc"
