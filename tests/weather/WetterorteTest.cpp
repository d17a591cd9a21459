// Renaming, copying (with customers) and deleting weather locations, and
// the maintenance window, on a small database with the scripted dialog
// double.
#ifndef Q_MOC_RUN
#include "Wetterdatenbank.h"

#include "data/Datenbankarbeit.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/SkriptDialoge.h"
#include "weather/UmgebungsdatenOrte.h"
#include "weather/frmWetterDelete.h"
#endif

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tembra;
using tembra::test::jan;
using tembra::test::Wetterdatenbank;
using Umgebungsdaten::OrtAktion;

namespace {

// Everything an action may change, as one text.
std::string zustand(Wetterdatenbank& t) {
    std::string s;
    for (db::Recordset rs(gDBVerbindung, "select OID, OrtsName from WetterPunkte order by OID"); !rs.eof();
         rs.moveNext())
        s += rs.field(0).alsText() + "=" + rs.field(1).alsText() + ";";
    for (db::Recordset rs(gDBVerbindung, "select name from sqlite_master where type='table' order by name");
         !rs.eof(); rs.moveNext())
        s += rs.field(0).alsText() + ",";
    s += "|Kunden=" + std::to_string(t.zahl("select count(*) from Kunden"));
    s += "|Ort1=" + std::to_string(t.zahl("select count(*) from Ort1"));
    return s;
}

} // namespace

class WetterorteTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;

private slots:
    void init() {
        dialoge_.leere();
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }

    void modusNachBeschriftung();
    void neueNamenDieNichtGehen();
    void umbenennenBehaeltOidZeilenUndTypen();
    void ablehnungWennKundenDenOrtNutzen();
    void loeschenOhneKundenFragtNichts();
    void kopierenMitKunden();
    void kopierenOhneKundenOeffnetKeinenFortschritt();
    void fehlerMittenImKopierenLaesstNichts();
    void ortWieProgrammtabelleWirdNichtGeloescht();
    void fensterModiUndListe();
};

void WetterorteTest::modusNachBeschriftung() {
    struct Fall {
        const char* titel;
        OrtAktion aktion;
    };
    for (const Fall& f : std::vector<Fall>{{"Wetter-Bezug umbennen", OrtAktion::Umbenennen},
                                           {"Wetter-Bezug umbenennen", OrtAktion::Loeschen},
                                           {"Wetter-Bezug mit Kunden Kopieren", OrtAktion::Kopieren},
                                           {"Wetter-Bezug mit Kunden kopieren", OrtAktion::Loeschen},
                                           {"Wetter-Bezug löschen", OrtAktion::Loeschen},
                                           {"", OrtAktion::Loeschen}})
        QVERIFY2(Umgebungsdaten::aktionZurBeschriftung(f.titel) == f.aktion, f.titel);
}

void WetterorteTest::neueNamenDieNichtGehen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(0), {1.0f, 2.0f});
    t.kunde("Anna", 2);
    const std::string zeichen = "Einige Zeichen in dem von Ihnen gewählten Namen sind nicht gestattet.\r\n"
                                "Bitte beschränken Sie sich auf Buchstaben, Zahlen und Tiefstriche.";
    const std::string vorhanden = "Es existiert bereits ein Ort mit diesem Namen.\r\nAktion abgebrochen.";
    struct Fall {
        const char* antwort;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {" ", zeichen},       {"1Ort", zeichen},    {"Neu-Ort", zeichen}, {"Nord Süd", zeichen},
        {"ort2", vorhanden},  {"Ort1", vorhanden},  {"ORT1", vorhanden},
        {"Select", Datenbankarbeit::pruefeNeuenOrtsNamen("Select")},
        {"Kunden", Datenbankarbeit::pruefeNeuenOrtsNamen("Kunden")},
    };
    const std::string vorher = zustand(t);
    for (OrtAktion aktion : {OrtAktion::Umbenennen, OrtAktion::Kopieren}) {
        const int32_t oid = aktion == OrtAktion::Kopieren ? 2 : 1;
        const std::string ort = aktion == OrtAktion::Kopieren ? "Ort2" : "Ort1";
        for (const Fall& f : faelle) {
            dialoge_.leere();
            dialoge_.antworteEingabe(f.antwort);
            QVERIFY(!Umgebungsdaten::fuehreAus(aktion, oid, ort));
            const auto texte = dialoge_.meldungsTexte();
            QVERIFY2(texte.size() == 1, f.antwort);
            QVERIFY2(texte[0] == f.meldung, (std::string(f.antwort) + ": " + texte[0]).c_str());
            QCOMPARE(zustand(t), vorher);
        }
    }
    // The input box, and an empty answer (Cancel): nothing changes, nothing is reported.
    dialoge_.leere();
    dialoge_.brecheEingabeAb();
    QVERIFY(!Umgebungsdaten::fuehreAus(OrtAktion::Umbenennen, 1, "Ort1"));
    QCOMPARE(dialoge_.aufrufe().size(), size_t(1));
    QCOMPARE(dialoge_.aufrufe()[0].text, std::string("Neuer Name für Ort1?"));
    QCOMPARE(dialoge_.aufrufe()[0].titel, std::string("Neuen Ortsnamen eingeben..."));
    QCOMPARE(zustand(t), vorher);
}

void WetterorteTest::umbenennenBehaeltOidZeilenUndTypen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(0), {1.5f, 2.5f, 3.5f, {}});
    t.tag("Ort1", jan(1), {-1.25f, {}, 7.0f, 8.0f});
    dialoge_.antworteEingabe("Neu Ort");
    QVERIFY(Umgebungsdaten::fuehreAus(OrtAktion::Umbenennen, 1, "Ort1"));
    QVERIFY(dialoge_.meldungsTexte().empty());
    QCOMPARE(t.text("select OrtsName from WetterPunkte where OID=1"), std::string("Neu_Ort"));
    QVERIFY(!gDBVerbindung.hatTabelle("Ort1"));
    db::Recordset rs(gDBVerbindung, "select * from Neu_Ort order by Datum");
    QCOMPARE(rs.recordCount(), 2L);
    const std::vector<std::string> namen = {"Datum", "TMittel_p", "TMittel_ist", "Wind_p", "Wind_ist"};
    QCOMPARE(rs.fieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(rs.fieldName(i), namen[static_cast<size_t>(i)]);
        QCOMPARE(rs.fieldType(i), i == 0 ? db::WertArt::Datum : db::WertArt::Single);
    }
    QCOMPARE(t.wert("Neu_Ort", jan(1), "TMittel_p"), std::string("-1,25"));
    QCOMPARE(t.wert("Neu_Ort", jan(1), "TMittel_ist"), std::string("<null>"));
    QCOMPARE(t.wert("Neu_Ort", jan(0), "Wind_p"), std::string("3,5"));
    // The copy carries no key: a second row of a day is not refused.
    t.tag("Neu_Ort", jan(0), {9.0f});
    QCOMPARE(t.zahl("select count(*) from Neu_Ort"), 3L);
}

void WetterorteTest::ablehnungWennKundenDenOrtNutzen() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    for (const char* n : {"Anna", "Bert", "Cleo"}) t.kunde(n, 1);
    const std::string vorher = zustand(t);
    for (OrtAktion aktion : {OrtAktion::Loeschen, OrtAktion::Umbenennen}) {
        dialoge_.leere();
        QVERIFY(Umgebungsdaten::fuehreAus(aktion, 1, "Ort1")); // the list is filled again
        QCOMPARE(dialoge_.meldungsTexte(),
                 std::vector<std::string>{"Das geht leider nicht! \r\n3 Kunden verwenden noch diesen Wetter-Bezugsort."});
        QCOMPARE(zustand(t), vorher);
    }
}

void WetterorteTest::loeschenOhneKundenFragtNichts() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.kunde("Anna", 1);
    t.tag("Ort2", jan(0), {1.0f});
    QVERIFY(Umgebungsdaten::fuehreAus(OrtAktion::Loeschen, 2, "Ort2"));
    QVERIFY(dialoge_.aufrufe().empty());
    QCOMPARE(t.zahl("select count(*) from WetterPunkte where OID=2"), 0L);
    QVERIFY(!gDBVerbindung.hatTabelle("Ort2"));
    QVERIFY(gDBVerbindung.hatTabelle("Ort1"));
    // A row whose table is gone already can still be removed.
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Verwaist')");
    const auto oid = static_cast<int32_t>(gDBVerbindung.letzteId());
    QVERIFY(Umgebungsdaten::fuehreAus(OrtAktion::Loeschen, oid, "Verwaist"));
    QCOMPARE(t.zahl("select count(*) from WetterPunkte where OrtsName='Verwaist'"), 0L);
    QVERIFY(dialoge_.aufrufe().empty());
}

void WetterorteTest::kopierenMitKunden() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(0), {1.5f, 2.5f});
    const int32_t anna = t.kunde("Anna", 1), bert = t.kunde("Bert", 1);
    t.kunde("Cleo", 2);
    dialoge_.antworteEingabe("Kopie");
    QVERIFY(Umgebungsdaten::fuehreAus(OrtAktion::Kopieren, 1, "Ort1"));
    QVERIFY(dialoge_.meldungsTexte().empty());
    const long neu = t.zahl("select OID from WetterPunkte where OrtsName='Kopie'");
    QVERIFY(neu > 2);
    QCOMPARE(t.zahl("select count(*) from Kopie"), 1L);
    QCOMPARE(t.wert("Kopie", jan(0), "TMittel_ist"), std::string("2,5"));
    QCOMPARE(t.zahl("select count(*) from Kunden where Wetterbezug=1"), 2L);
    QCOMPARE(t.zahl("select count(*) from Kunden where Wetterbezug=?", {db::Wert(neu)}), 2L);
    QCOMPARE(t.zahl("select count(*) from Kunden where Wetterbezug=? and Vorname in ('ZZAnna','ZZBert')",
                    {db::Wert(neu)}),
             2L);
    QCOMPARE(t.zahl("select count(*) from Kunden where KID in (?,?) and Wetterbezug=1", {db::Wert(anna), db::Wert(bert)}),
             2L);
    QVERIFY(!ui::dialoge().fortschrittGeladen());
}

void WetterorteTest::kopierenOhneKundenOeffnetKeinenFortschritt() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    dialoge_.antworteEingabe("Leer_Kopie");
    QVERIFY(Umgebungsdaten::fuehreAus(OrtAktion::Kopieren, 2, "Ort2"));
    QVERIFY(gDBVerbindung.hatTabelle("Leer_Kopie"));
    QCOMPARE(t.zahl("select count(*) from WetterPunkte where OrtsName='Leer_Kopie'"), 1L);
    QVERIFY(!ui::dialoge().fortschrittGeladen());
}

void WetterorteTest::fehlerMittenImKopierenLaesstNichts() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.tag("Ort1", jan(0), {1.0f});
    for (const char* n : {"Anna", "Bert", "Cleo"}) t.kunde(n, 1);
    // The second customer's copy fails.
    gDBVerbindung.execute("create trigger stoppe before insert on Kunden when new.Vorname='ZZBert' "
                          "begin select raise(abort, 'Kopie verweigert'); end");
    const std::string vorher = zustand(t);
    dialoge_.antworteEingabe("Kopie");
    QVERIFY(!Umgebungsdaten::fuehreAus(OrtAktion::Kopieren, 1, "Ort1"));
    const auto texte = dialoge_.meldungsTexte();
    QCOMPARE(texte.size(), size_t(1));
    QVERIFY2(texte[0].rfind("Laufzeitfehler: ", 0) == 0 && texte[0].find("Kopie verweigert") != std::string::npos,
             texte[0].c_str());
    QCOMPARE(zustand(t), vorher);
    QVERIFY(!ui::dialoge().fortschrittGeladen());
    QCOMPARE(gDBVerbindung.transaktionsTiefe(), 0);
}

void WetterorteTest::ortWieProgrammtabelleWirdNichtGeloescht() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    for (const char* name : {"Prognose", "kunden", "sqlite_sequence", "Ort-1"}) {
        gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values (?)", {db::Wert(name)});
        const auto oid = static_cast<int32_t>(gDBVerbindung.letzteId());
        const std::string vorher = zustand(t);
        for (OrtAktion aktion : {OrtAktion::Loeschen, OrtAktion::Umbenennen, OrtAktion::Kopieren}) {
            dialoge_.leere();
            QVERIFY(!Umgebungsdaten::fuehreAus(aktion, oid, name));
            QCOMPARE(dialoge_.meldungsTexte().size(), size_t(1));
            QVERIFY(dialoge_.meldungsTexte()[0].rfind("Einige Zeichen", 0) == 0);
            QCOMPARE(zustand(t), vorher);
        }
    }
    QVERIFY(gDBVerbindung.hatTabelle("Prognose"));
    QVERIFY(gDBVerbindung.hatTabelle("Kunden"));
}

void WetterorteTest::fensterModiUndListe() {
    Wetterdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    gDBVerbindung.execute("insert into WetterPunkte (OrtsName) values ('Alt')");
    frmWetterDelete* f = frmWetterDelete::Show_Modus_rename();
    QCOMPARE(f->windowTitle(), QStringLiteral("Wetter-Bezug umbennen"));
    QCOMPARE(f->cmd_Delete()->text(), QStringLiteral("Umbenennen"));
    QCOMPARE(f->lst_Orte()->count(), 3);
    QCOMPARE(f->lst_Orte()->item(0)->text(), QStringLiteral("Alt"));
    // No entry selected: the button does nothing.
    f->cmd_Delete_Click();
    QVERIFY(dialoge_.aufrufe().empty());
    // Another menu item switches the open window.
    QCOMPARE(frmWetterDelete::Show_Modus_delete(), f);
    QCOMPARE(f->windowTitle(), QString::fromUtf8("Wetter-Bezug löschen"));
    QCOMPARE(f->cmd_Delete()->text(), QString::fromUtf8("Löschen"));
    QCOMPARE(frmWetterDelete::Show_Modus_Copy(), f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Wetter-Bezug mit Kunden Kopieren"));
    // Copy "Ort2" as "Neu": the list is filled again, without a selection.
    f->lst_Orte()->setCurrentRow(2);
    QCOMPARE(f->lst_Orte()->currentItem()->text(), QStringLiteral("Ort2"));
    dialoge_.antworteEingabe("Neu");
    f->cmd_Delete_Click();
    QCOMPARE(f->lst_Orte()->count(), 4);
    QVERIFY(f->lst_Orte()->selectedItems().isEmpty());
    // Delete "Alt" in the delete mode.
    frmWetterDelete::Show_Modus_delete();
    f->lst_Orte()->setCurrentRow(0);
    f->cmd_Delete_Click();
    QCOMPARE(f->lst_Orte()->count(), 3);
    QVERIFY(!gDBVerbindung.hatTabelle("Alt"));
    // Layout: button at the bottom right, list above it; a small window keeps it.
    f->resize(600, 400);
    QCOMPARE(f->cmd_Delete()->geometry().right(), 600 - 2 - 1);
    QVERIFY(f->lst_Orte()->geometry().bottom() < f->cmd_Delete()->y());
    const QRect vorher = f->cmd_Delete()->geometry();
    f->resize(200, 100);
    QCOMPARE(f->cmd_Delete()->geometry(), vorher);
    delete f;
    QVERIFY(offeneOrtspflege() == nullptr);
}

QTEST_MAIN(WetterorteTest)
#include "WetterorteTest.moc"
