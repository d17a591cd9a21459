// The customer detail window, the field checks of a customer record and the
// group-wide customer edit, headless on a small database with the scripted
// dialog double.
#ifndef Q_MOC_RUN
#include "Testdatenbank.h"

#include "customers/ValidiereKontrollen.h"
#include "customers/frmKunden.h"
#include "customers/frmKundenBatchDetail.h"
#include "customers/frmKundenDetail.h"
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Nachschlagequelle.h"
#include "platform/ui/SkriptDialoge.h"
#include "lademodelle/Lademodellbau.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace tembra;
using tembra::test::Testdatenbank;

namespace {

constexpr const char* kPflicht = "Eine Eingabe ist zwingend erforderlich.";

// A window of texts for the checks alone.
struct Textfenster : Kundenfeldfenster {
    std::array<std::string, kAnzahlKundenfelder> texte{};
    int vollaststunden = 0;
    std::string feldText(int i) const override { return texte.at(static_cast<size_t>(i)); }
    void setzeFeldText(int i, const std::string& t) override { texte.at(static_cast<size_t>(i)) = t; }
    void ermittelnVollaststunden() override { ++vollaststunden; }
};

// Every customer row as text, in key order.
std::string kundenAbbild() {
    db::Recordset r(gDBVerbindung, "select * from Kunden order by KID");
    std::string s;
    for (; !r.eof(); r.moveNext()) {
        for (int i = 0; i < r.fieldCount(); ++i) s += r.field(i).alsTextOderLeer() + "|";
        s += "\n";
    }
    return s;
}

void leereAufgeschobenes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class KundenDetailTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;

    // A valid new customer in the detail window's fields.
    static void fuelleGueltig(frmKundenDetail* f, const std::string& nummer) {
        const std::pair<int, std::string> werte[] = {
            {0, nummer},    {1, "DE0001"}, {2, "Anna"},          {3, "Muster"},
            {4, "Weg 1"},   {5, "12345"},  {6, "Stadt"},         {7, "Stadtwerke"},
            {8, "Nachtspeicherheizung"},   {9, "vorwärts"},      {10, "10"},
            {11, "1985"},   {12, "LM1"},   {13, "20"},           {14, "3500"},
            {15, "Ort1"},   {16, "Januar"}, {17, "Eingabe"}};
        for (const auto& [i, t] : werte) f->setzeFeldText(i, t);
    }
    static void aktiviere(QWidget* w) {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    std::vector<std::string> meldungen() const { return dialoge_.meldungsTexte(); }
    static long zahl(const std::string& sql, const std::vector<db::Wert>& w = {}) {
        db::Recordset r(gDBVerbindung, sql, w);
        return r.eof() ? -1 : r.field(0).alsLong();
    }
    static std::string text(const std::string& sql, const std::vector<db::Wert>& w = {}) {
        db::Recordset r(gDBVerbindung, sql, w);
        return r.eof() ? "<keine Zeile>" : r.field(0).alsTextOderLeer();
    }
    static void schliesseAlles() {
        if (auto* f = frmKundenDetail::offen()) f->close();
        if (auto* f = frmKundenBatchDetail::offen()) f->close();
        leereAufgeschobenes();
    }

private slots:
    void init() {
        dialoge_.leere();
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        ui::setzeNachschlagequelle(&gDBVerbindung, [](const std::string& tabelle, const std::string& t) {
            Datenbankarbeit::erweitereSchema(konv::gleichOhneFall(tabelle, "WetterPunkte") ? "WetterPunkte" : tabelle,
                                             1, t);
        });
    }
    void cleanup() {
        schliesseAlles();
        ui::setzeNachschlagequelle(nullptr, {});
    }

    void pruefeKundenFeld_data();
    void pruefeKundenFeld();
    void fehlerhaftesFeldBehaeltDenFokus();
    void neuMitWeiterUndFertig();
    void bearbeitenKuerztUndSpeichert();
    void bearbeitenEinesGeloeschtenKunden();
    void neuerKundeZeigtKeineVollaststunden();
    void waermepumpeBeimOeffnen();
    void nachbearbeitenOhneNotizHaeltAn();
    void neueNachschlagetexte();
    void ortsnamenUndModellWerdenVerweigert();
    void auswahlReaktionen();
    void gruppeEinFeld();
    void gruppeTeilweiseUndEinschleusung();
    void gruppeOhneMitgliederUndNein();
    void gruppeModellspaltenUndOrt();
    void gruppeNachbearbeitung();
    void listeOeffnetDieFenster();
    void modellpruefungBeiDerWahl();
};

void KundenDetailTest::pruefeKundenFeld_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<QString>("danach");
    QTest::addColumn<int>("vollast");
    auto fall = [](const char* name, int i, const char* ein, const char* meldung, const char* danach = nullptr,
                   int vollast = 0) {
        QTest::newRow(name) << i << QString::fromUtf8(ein) << QString::fromUtf8(meldung)
                            << QString::fromUtf8(danach ? danach : ein) << vollast;
    };
    fall("Kundennummer leer", 0, "", kPflicht);
    fall("nur ein Blank", 3, " ", "");
    fall("Ort leer", 6, "", kPflicht);
    fall("PLZ vierstellig", 5, "0123", "Bitte geben Sie eine 5 Stellige Postleitzahl ein.");
    fall("PLZ mit Buchstabe", 5, "0123a", "Postleitzahlen Bestehen nur as Ziffern!");
    fall("PLZ mit Umlaut ist fünf Zeichen", 5, "0123ä", "Postleitzahlen Bestehen nur as Ziffern!");
    fall("PLZ gut", 5, "01234", "");
    fall("Vertragspartner leer", 7, "", kPflicht);
    fall("Steuerung leer", 9, "", kPflicht);
    fall("Leistung leer", 10, "", "Bitte geben Sie die Leistung ein.");
    fall("Leistung mit Komma", 10, "12,5", "Hier sind nur Ziffern erlaubt.");
    fall("Leistung gut", 10, "12", "", nullptr, 1);
    fall("Leistung zu groß", 10, "1000000000000000000000000000000000000000000", "Hier sind nur Ziffern erlaubt.");
    fall("Baujahr 1899", 11, "1899", "Baujahr vor 1900? Unglaubwürdig!");
    fall("Baujahr 1900", 11, "1900", "");
    fall("Baujahr fünfstellig", 11, "19000", "Bitte geben Sie eine Jahreszahl ein!");
    fall("Baujahr 0900", 11, "0900", "Baujahr vor 1900? Unglaubwürdig!");
    fall("Baujahr 19a9", 11, "19a9", "Baujahr vor 1900? Unglaubwürdig!");
    fall("Baujahr 2e10", 11, "2e10", "Bitte geben Sie eine Jahreszahl ein!");
    fall("Lademodell leer", 12, "", "Ein Lademodell wird dringend benötigt!");
    fall("Bedarf leer", 13, "", "Sie müssen eine Zahl eingeben.");
    fall("Bedarf 12,5", 13, "12,5", "");
    fall("Bedarf 12,", 13, "12,", "");
    fall("Bedarf mit Punkt", 13, "12.5", "Bitte, nur Ziffern verwenden.");
    fall("Bedarf x", 13, "x", "Bitte, nur Ziffern verwenden.");
    fall("Bedarf 1,x ist keine Zahl", 13, "1,x", "Bitte, nur Ziffern verwenden.");
    fall("Bedarf mit SQL", 13, "1,0 where 1=1 --", "Bitte, nur Ziffern verwenden.");
    fall("Maßzahl leer", 14, "", "Bitte geben Sie eine Zahl ein.");
    fall("Maßzahl mit Buchstabe", 14, "35a", "Der Jahres-Verbrauchs-Bezugs-Wert ist ein reiner Zahlenwert!");
    fall("Maßzahl zu groß", 14, "99999999999", "Der Jahres-Verbrauchs-Bezugs-Wert ist ein reiner Zahlenwert!");
    const char* ortFalsch = "Der Wetterbezugsort muß mit einem Buchstaben beginnen und Umlautfrei sein!\r\n"
                            "Und darf nur aus Buchstaben, Ziffern und Tiefstrichen bestehen.";
    fall("Ort aufgeräumt", 15, "  Bad Heim+", "", "Bad_Heim");
    fall("Ort mit Minus", 15, "Nord-", "", "Nord");
    fall("Ort nur Blanks", 15, "   ", kPflicht, "");
    fall("Ort mit Ziffer vorn", 15, "1 Ort", ortFalsch, "1_Ort");
    fall("Ort mit Umlaut", 15, "Mün chen", ortFalsch, "Mün_chen");
    fall("Monat leer", 16, "", "Jeder bekommt irgendwann eine Rechnung.");
    fall("Heizenergie-Modell ohne Regel", 17, "", "");
}

void KundenDetailTest::pruefeKundenFeld() {
    QFETCH(int, index);
    QFETCH(QString, eingabe);
    QFETCH(QString, meldung);
    QFETCH(QString, danach);
    QFETCH(int, vollast);
    ui::DialogeWaechter w(dialoge_);
    Textfenster f;
    f.texte[static_cast<size_t>(index)] = eingabe.toStdString();
    bool Cancel = false;
    ValidiereKontrollen::pruefeKundenFeld(static_cast<int16_t>(index), Cancel, &f);
    QCOMPARE(Cancel, !meldung.isEmpty());
    const auto texte = meldungen();
    QCOMPARE(texte.size(), meldung.isEmpty() ? size_t{0} : size_t{1});
    if (!meldung.isEmpty()) {
        QCOMPARE(QString::fromStdString(texte[0]), meldung);
        const auto& a = dialoge_.aufrufe().back();
        QCOMPARE(a.titel, std::string("Tembra"));
        QVERIFY(a.knoepfe == ui::Knoepfe::OK);
        QVERIFY(a.symbol == (index == 15 && Cancel && eingabe.trimmed() != "" ? ui::Symbol::Information
                                                                               : ui::Symbol::Keins));
    }
    QCOMPARE(QString::fromStdString(f.texte[static_cast<size_t>(index)]), danach);
    QCOMPARE(f.vollaststunden, vollast);
    // A passing check leaves a set flag as it was; indexes outside 0..16 are not looked at.
    Cancel = true;
    for (int i : {17, 18, -1}) ValidiereKontrollen::pruefeKundenFeld(static_cast<int16_t>(i), Cancel, &f);
    QVERIFY(Cancel);
}

void KundenDetailTest::fehlerhaftesFeldBehaeltDenFokus() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    QPointer<frmKundenDetail> f = frmKundenDetail::Add();
    aktiviere(f);
    QTRY_VERIFY(f->txtFeld(0)->hasFocus());
    // "Zurück" and "Fertig" do nothing while field 0 fails.
    QTest::mouseClick(f->cmdZurueck(), Qt::LeftButton);
    leereAufgeschobenes();
    QVERIFY(f);
    QCOMPARE(meldungen(), std::vector<std::string>{kPflicht});
    QVERIFY(f->txtFeld(0)->hasFocus());
    QTest::mouseClick(f->cmdUpdateClose(), Qt::LeftButton);
    QCOMPARE(meldungen().size(), size_t{2});
    QCOMPARE(zahl("select count(*) from Kunden"), 0L);
    // Tab into the next field: the same check refuses.
    QTest::keyClick(f->txtFeld(0), Qt::Key_Tab);
    QCOMPARE(meldungen().size(), size_t{3});
    QVERIFY(f->txtFeld(0)->hasFocus());
    // Once the field is filled the focus moves on.
    QTest::keyClicks(f->txtFeld(0), "K1");
    QTest::keyClick(f->txtFeld(0), Qt::Key_Tab);
    QCOMPARE(meldungen().size(), size_t{3});
    QVERIFY(!f->txtFeld(0)->hasFocus());
    // Typing a 21st character leaves the first 20.
    f->txtFeld(0)->setText(QString(21, 'x'));
    QCOMPARE(f->txtFeld(0)->text(), QString(20, 'x'));
    // The close box closes without a check, also with field 1 empty and focused.
    f->txtFeld(1)->setFocus();
    QTRY_VERIFY(f->txtFeld(1)->hasFocus());
    f->close();
    leereAufgeschobenes();
    QVERIFY(!f);
    QCOMPARE(meldungen().size(), size_t{3});
    QCOMPARE(zahl("select count(*) from Kunden"), 0L);
}

void KundenDetailTest::neuMitWeiterUndFertig() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    gListeZeigtGruppen = false;
    auto liste = std::make_unique<frmKunden>();
    const int vorher = liste->gitter()->zeilenAnzahl();
    frmKundenDetail* f = frmKundenDetail::Add();
    aktiviere(f);
    QVERIFY(f->cmdWeiter()->isVisible());
    QCOMPARE(f->feldText(9), std::string("vorwärts"));
    fuelleGueltig(f, "N-1");
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral(" ")); // the layout computed it before any field
    f->ermittelnVollaststunden();
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral("2000,0 h/a"));
    f->cmdWeiter_Click();
    QVERIFY(meldungen().empty());
    const long kid = zahl("select KID from Kunden where Kundennummer='N-1'");
    QVERIFY(kid > 0);
    QCOMPARE(text("select Nachname from Kunden where KID=?", {db::Wert(kid)}), std::string("Muster"));
    QCOMPARE(zahl("select ViertelStundenAbweichung from Kunden where KID=?", {db::Wert(kid)}), 7L);
    QCOMPARE(zahl("select VertragsPartner from Kunden where KID=?", {db::Wert(kid)}), 1L);
    QCOMPARE(zahl("select Wetterbezug from Kunden where KID=?", {db::Wert(kid)}), 1L);
    QCOMPARE(zahl("select Abrechnungsmonat from Kunden where KID=?", {db::Wert(kid)}), 1L);
    QCOMPARE(zahl("select StdPrognoseArt from Kunden where KID=?", {db::Wert(kid)}), 1L);
    QCOMPARE(zahl("select AnlagenSteuerung from Kunden where KID=?", {db::Wert(kid)}), 1L);
    QCOMPARE(text("select JahresHeizEBedarf from Kunden where KID=?", {db::Wert(kid)}), std::string("20"));
    // The next new record: boxes 7, 8, 15 empty, 9 "vorwärts", 12, 16, 17 as before; the list is not refreshed.
    QCOMPARE(f->feldText(0), std::string());
    for (int i : {7, 8, 15}) QCOMPARE(f->feldText(i), std::string());
    QCOMPARE(f->feldText(9), std::string("vorwärts"));
    QCOMPARE(f->feldText(12), std::string("LM1"));
    QCOMPARE(f->feldText(16), std::string("Januar"));
    QCOMPARE(f->feldText(17), std::string("Eingabe"));
    QCOMPARE(liste->gitter()->zeilenAnzahl(), vorher);
    QVERIFY(f->txtFeld(0)->hasFocus());

    fuelleGueltig(f, "N-2");
    f->setzeFeldText(13, "12,5");
    QPointer<frmKundenDetail> offen = f;
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(!offen);
    QVERIFY(meldungen().empty());
    QCOMPARE(text("select JahresHeizEBedarf from Kunden where Kundennummer='N-2'"), std::string("12,5"));
    QCOMPARE(liste->gitter()->zeilenAnzahl(), vorher + 2);
}

void KundenDetailTest::bearbeitenKuerztUndSpeichert() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const std::string lang(40, 'L');
    const int32_t kid = t.kunde("Bert", {{"Nachname", db::Wert(lang)},
                                         {"AnlagenLeistung", db::Wert(10.0f)},
                                         {"StdPrognoseArt", db::Wert(2)},
                                         {"ViertelStundenAbweichung", db::Wert(3)}});
    const int32_t andere = t.kunde("Cora");
    const std::string andereVorher = text("select Nachname || Vorname || ViertelStundenAbweichung from Kunden where KID=?",
                                          {db::Wert(andere)});
    gKundeZumBearbeiten = std::to_string(kid);
    QPointer<frmKundenDetail> f = frmKundenDetail::Edit();
    aktiviere(f);
    QVERIFY(gKundeZumBearbeiten.empty());
    QVERIFY(!f->cmdWeiter()->isVisible());
    QVERIFY(!f->cmdWeiter()->isEnabled());
    QCOMPARE(f->lblKID()->text(), QString::number(kid));
    // The layout shows the stored record's full-load hours: 20,4 MWh/a over 10 kW.
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral("2040,0 h/a"));
    QCOMPARE(f->txtFeld(3)->text(), QString(35, 'L')); // cut when shown
    QCOMPARE(f->feldText(7), std::string("Stadtwerke"));
    QCOMPARE(f->feldText(9), std::string("vorwärts"));
    QCOMPARE(f->feldText(12), std::string("LM1"));
    QCOMPARE(f->feldText(15), std::string("Ort1"));
    QCOMPARE(f->feldText(16), std::string("Januar"));
    QCOMPARE(f->feldText(17), std::string("5171-Modell"));
    QVERIFY(f->txtFeld(10)->isVisible());
    // A second Edit while open keeps the record it holds.
    gKundeZumBearbeiten = std::to_string(andere);
    QCOMPARE(frmKundenDetail::Edit(), f.data());
    QCOMPARE(f->lblKID()->text(), QString::number(kid));
    gKundeZumBearbeiten.clear();

    f->setzeFeldText(2, "Berta");
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(!f);
    QVERIFY(meldungen().empty());
    QCOMPARE(text("select Vorname from Kunden where KID=?", {db::Wert(kid)}), std::string("Berta"));
    QCOMPARE(text("select Nachname from Kunden where KID=?", {db::Wert(kid)}), std::string(35, 'L'));
    QCOMPARE(zahl("select ViertelStundenAbweichung from Kunden where KID=?", {db::Wert(kid)}), 7L);
    QCOMPARE(zahl("select StdPrognoseArt from Kunden where KID=?", {db::Wert(kid)}), 2L);
    QCOMPARE(zahl("select count(*) from Kunden"), 2L);
    QCOMPARE(text("select Nachname || Vorname || ViertelStundenAbweichung from Kunden where KID=?", {db::Wert(andere)}),
             andereVorher);
}

// An empty record shows no full-load hours: neither in a window just opened
// (whose layout computed them from the table's first customer) nor after an
// edited customer in the open window.
void KundenDetailTest::neuerKundeZeigtKeineVollaststunden() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t kid = t.kunde("Bert", {{"AnlagenLeistung", db::Wert(10.0f)}});
    QPointer<frmKundenDetail> f = frmKundenDetail::Add();
    aktiviere(f);
    QCOMPARE(f->txtFeld(10)->text(), QString());
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral(" "));
    f->cmdZurueck_Click();
    leereAufgeschobenes();
    QVERIFY(!f);
    gKundeZumBearbeiten = std::to_string(kid);
    f = frmKundenDetail::Edit();
    aktiviere(f);
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral("2040,0 h/a"));
    frmKundenDetail::Add();
    QCOMPARE(f->txtFeld(13)->text(), QString());
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral(" "));
    f->cmdZurueck_Click();
    leereAufgeschobenes();
    QVERIFY(dialoge_.meldungsTexte().empty());
}

void KundenDetailTest::bearbeitenEinesGeloeschtenKunden() {
    // The customer goes (the list's "Löschen") while the window shows it:
    // "Fertig" says so and keeps the window with its values.
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t kid = t.kunde("Bert", {{"AnlagenLeistung", db::Wert(10.0f)}, {"StdPrognoseArt", db::Wert(2)}});
    gKundeZumBearbeiten = std::to_string(kid);
    QPointer<frmKundenDetail> f = frmKundenDetail::Edit();
    aktiviere(f);
    gDBVerbindung.execute("delete from Kunden where KID=?", {db::Wert(kid)});
    f->setzeFeldText(2, "Berta");
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(f);
    QCOMPARE(meldungen().size(), size_t{1});
    QVERIFY2(meldungen()[0].find("gelöscht") != std::string::npos, meldungen()[0].c_str());
    QCOMPARE(f->feldText(2), std::string("Berta"));
    QCOMPARE(zahl("select count(*) from Kunden"), 0L);
}

void KundenDetailTest::waermepumpeBeimOeffnen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const long wp = zahl("select TID from HeizungsTyp where TypBeschreibung='Wärmepumpe monovalent'");
    QVERIFY(wp > 0);
    const int32_t kid = t.kunde("Wulf", {{"AnlagenTyp", db::Wert(static_cast<int32_t>(wp))}});
    gKundeZumBearbeiten = std::to_string(kid);
    frmKundenDetail* f = frmKundenDetail::Edit();
    aktiviere(f);
    QVERIFY(meldungen().empty()); // no message, no model test
    QVERIFY(!f->txtFeld(10)->isVisible());
    QVERIFY(!f->cmbWahl(9)->isVisible());
    QCOMPARE(f->lblBezeichner(13)->text(), QStringLiteral("Jahres-Strombedarf:"));
}

void KundenDetailTest::nachbearbeitenOhneNotizHaeltAn() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    QPointer<frmKundenDetail> f = frmKundenDetail::Add();
    aktiviere(f);
    fuelleGueltig(f, "R-1");
    f->setzeFeldText(7, "Neue Firma");
    f->chkUeberarbeiten()->setChecked(true);
    f->cmdUpdateClose_Click();
    QCOMPARE(meldungen(), std::vector<std::string>{"Offenbar sind noch Angaben unklar.\r\n"
                                                   "Bitte Notieren Sie welche Zeilen unklare Angaben enthalten."});
    QVERIFY(f);
    QVERIFY(f->txtUeberarbeiten()->hasFocus());
    QCOMPARE(zahl("select count(*) from Kunden"), 0L);
    QCOMPARE(zahl("select count(*) from Vertragspartner where FirmenName='Neue Firma'"), 1L); // stays
    f->txtUeberarbeiten()->setText(QString(51, 'z'));
    QCOMPARE(f->txtUeberarbeiten()->text(), QString(50, 'z'));
    f->txtUeberarbeiten()->setText("13 14");
    f->cmdUpdateClose_Click();
    QCOMPARE(zahl("select count(*) from Kunden where Überarbeiten=True and ÜberarbeitenInfo='13 14' and "
                  "VertragsPartner=(select FID from Vertragspartner where FirmenName='Neue Firma')"),
             1L);
}

void KundenDetailTest::neueNachschlagetexte() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LMW', 'Wind,Datum')");
    frmKundenDetail* f = frmKundenDetail::Add();
    aktiviere(f);
    fuelleGueltig(f, "L-1");
    f->setzeFeldText(8, "Kachelofen");
    f->setzeFeldText(12, "LMW");
    f->setzeFeldText(15, " Neu Ort");
    f->cmdUpdateClose_Click();
    QVERIFY(meldungen().empty());
    QCOMPARE(text("select OrtsName from WetterPunkte where OID=(select Wetterbezug from Kunden)"), std::string("Neu_Ort"));
    QCOMPARE(text("select TypBeschreibung from HeizungsTyp where TID=(select AnlagenTyp from Kunden)"),
             std::string("Kachelofen"));
    QCOMPARE(gDBVerbindung.spaltenNamen("Neu_Ort"),
             (std::vector<std::string>{"Datum", "TMittel_p", "TMittel_ist", "Wind_p", "Wind_ist"}));
}

void KundenDetailTest::ortsnamenUndModellWerdenVerweigert() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    frmKundenDetail* f = frmKundenDetail::Add();
    aktiviere(f);
    const std::string vorherOrte = text("select group_concat(OrtsName) from WetterPunkte");
    // A case variant of a location, a keyword, one of the program's tables.
    for (const char* ort : {"ort1", "Select", "Kunden", "sqlite_master"}) {
        dialoge_.leere();
        fuelleGueltig(f, "O-1");
        f->setzeFeldText(15, ort);
        f->cmdUpdateClose_Click();
        const std::string grund = Datenbankarbeit::pruefeNeuenOrtsNamen(ort);
        QVERIFY2(!grund.empty(), ort);
        QCOMPARE(meldungen(), std::vector<std::string>{grund});
        QVERIFY(f->cmbWahl(15)->hasFocus());
    }
    QCOMPARE(text("select group_concat(OrtsName) from WetterPunkte"), vorherOrte);
    // Box 17 without one of its entries names no model.
    for (const char* modell : {"", "Irgendwas"}) {
        dialoge_.leere();
        fuelleGueltig(f, "O-1");
        f->setzeFeldText(17, modell);
        f->cmdWeiter_Click();
        QCOMPARE(meldungen(), std::vector<std::string>{"Bitte wählen Sie ein Heizenergie-Modell aus der Liste."});
        QVERIFY(f->cmbWahl(17)->hasFocus());
    }
    // A demand that passes the characters but is no number.
    dialoge_.leere();
    fuelleGueltig(f, "O-1");
    f->setzeFeldText(13, "1,0 where 1=1 --");
    f->cmdWeiter_Click();
    QCOMPARE(meldungen(), std::vector<std::string>{"Bitte, nur Ziffern verwenden."});
    QVERIFY(f->txtFeld(13)->hasFocus());
    QCOMPARE(zahl("select count(*) from Kunden"), 0L);
}

void KundenDetailTest::auswahlReaktionen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    frmKundenDetail* f = frmKundenDetail::Add();
    aktiviere(f);
    f->setzeFeldText(8, "Fußbodenspeicherheizungen");
    f->cmbWahl_Click(8);
    QCOMPARE(meldungen().size(), size_t{1});
    const auto& warnung = dialoge_.aufrufe().back();
    QCOMPARE(warnung.titel, std::string("Fehlermöglichkeit"));
    QVERIFY(warnung.symbol == ui::Symbol::Ausrufezeichen);
    QCOMPARE(warnung.text, std::string("Fußbodenspeicherheizungen werden in der Regel in Rückwärtssteuerung betrieben, "
                                       "um zum Ende der Freigabedauer die volle Bereitschaft der Anlage zu sichern.\r\n"
                                       "\r\nIhre Eingabe weicht von dieser Regel ab."));
    f->setzeFeldText(9, "rückwärts");
    f->cmbWahl_Click(9);
    QCOMPARE(meldungen().size(), size_t{1});

    // A heat pump: power "0", fields 9 and 10 hidden, the demand relabelled.
    f->setzeFeldText(13, "20");
    f->setzeFeldText(8, "Wärmepumpe monovalent");
    f->cmbWahl_Click(8);
    QCOMPARE(f->txtFeld(10)->text(), QStringLiteral("0"));
    QVERIFY(!f->txtFeld(10)->isVisible());
    QVERIFY(!f->cmbWahl(9)->isVisible());
    QVERIFY(!f->lblBezeichner(9)->isVisible());
    QCOMPARE(f->lblBezeichner(13)->text(), QStringLiteral("Jahres-Strombedarf:"));
    f->ermittelnVollaststunden();
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral(" "));
    // "0.0#" rounds a half away from zero: 20,001 MWh/a over 8 kW are 2500,125 h/a.
    f->setzeFeldText(10, "8");
    f->setzeFeldText(13, "20,001");
    f->ermittelnVollaststunden();
    QCOMPARE(f->lblVollaststunden()->text(), QStringLiteral("2500,13 h/a"));
    f->setzeFeldText(10, "0");
    f->setzeFeldText(8, "Nachtspeicherheizung");
    f->cmbWahl_Click(8);
    QVERIFY(f->txtFeld(10)->isVisible());
    QVERIFY(f->cmbWahl(9)->isVisible());
    QCOMPARE(f->lblBezeichner(10)->text(), QStringLiteral("Anlagenleistung:"));
    QCOMPARE(f->lblBezeichner(13)->text(), QStringLiteral("Jahres-Heizenergiebedarf:"));
    QCOMPARE(meldungen().size(), size_t{1});

    // A model whose workbook is missing: the error as number=description, the pick stays.
    f->setzeFeldText(12, "LM1");
    f->cmbWahl_Click(12);
    QCOMPARE(meldungen().size(), size_t{2});
    QVERIFY(meldungen().back().find('=') != std::string::npos);
    QCOMPARE(f->feldText(12), std::string("LM1"));
}

void KundenDetailTest::gruppeEinFeld() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), fremd = t.kunde("C");
    const int32_t g = t.gruppe("G", {a, b});
    gKundeZumBearbeiten = "99";
    QPointer<frmKundenBatchDetail> f = frmKundenBatchDetail::Edit(g);
    aktiviere(f);
    QVERIFY(gKundeZumBearbeiten.empty());
    QCOMPARE(f->gruppenID(), g);
    QVERIFY(!f->txtFeld(0)->isEnabled());
    QVERIFY(f->chkUeberarbeiten()->checkState() == Qt::PartiallyChecked);
    QTRY_VERIFY(f->cmbWahl(7)->hasFocus());
    for (int i : {7, 8, 9, 12, 15, 16, 17}) QCOMPARE(f->feldText(i), std::string());
    // Edit(0) keeps the group and empties the boxes.
    f->setzeFeldText(7, "Stadtwerke");
    QCOMPARE(frmKundenBatchDetail::Edit(0), f.data());
    QCOMPARE(f->gruppenID(), g);
    QCOMPARE(f->feldText(7), std::string());

    const std::string fremdVorher = text("select Abrechnungsmonat || '|' || AnlagenTyp from Kunden where KID=?",
                                         {db::Wert(fremd)});
    f->setzeFeldText(16, "März");
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(!f);
    QCOMPARE(meldungen(), std::vector<std::string>{"Sind Sie Sicher?\r\nDies wird ALLE Kunden Ihrer Gruppe gleichsetzen!"});
    QVERIFY(dialoge_.aufrufe()[0].knoepfe == ui::Knoepfe::JaNein);
    QCOMPARE(zahl("select count(*) from Kunden where Abrechnungsmonat=3 and AnlagenTyp=1 and ViertelStundenAbweichung=0"),
             2L);
    QCOMPARE(text("select Abrechnungsmonat || '|' || AnlagenTyp from Kunden where KID=?", {db::Wert(fremd)}),
             fremdVorher);
}

void KundenDetailTest::gruppeTeilweiseUndEinschleusung() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B");
    t.kunde("C");
    const int32_t g = t.gruppe("G", {a, b});
    QPointer<frmKundenBatchDetail> f = frmKundenBatchDetail::Edit(g);
    aktiviere(f);
    f->setzeFeldText(8, "Nachtspeicherheizung mit Tagnachladung");
    f->setzeFeldText(10, "12,5");
    f->setzeFeldText(14, "4000");
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    QVERIFY(f);
    QCOMPARE(meldungen().back(), std::string("Hier sind nur Ziffern erlaubt."));
    // Box 8 is written to every member; field 10 stopped the rest.
    QCOMPARE(zahl("select count(*) from Kunden where AnlagenTyp=2"), 2L);
    QCOMPARE(zahl("select count(*) from Kunden where JVBWert=4000"), 0L);

    // Text that tries to reach the statement changes no row.
    const std::string vorher = kundenAbbild();
    f->setzeFeldText(8, "");
    f->setzeFeldText(10, "");
    f->setzeFeldText(14, "");
    f->setzeFeldText(13, "1,0 where 1=1 --");
    dialoge_.leere();
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    QCOMPARE(meldungen().back(), std::string("Bitte, nur Ziffern verwenden."));
    QCOMPARE(kundenAbbild(), vorher);
    f->setzeFeldText(13, "1,5");
    f->setzeFeldText(10, "9");
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(!f);
    QCOMPARE(zahl("select count(*) from Kunden where JahresHeizEBedarf=1.5 and AnlagenLeistung=9"), 2L);
    QCOMPARE(zahl("select count(*) from Kunden where JahresHeizEBedarf=1.5"), 2L);
}

void KundenDetailTest::gruppeOhneMitgliederUndNein() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A");
    const int32_t leer = t.gruppe("Leer");
    const int32_t g = t.gruppe("G", {a});
    const std::string vorher = kundenAbbild();
    QPointer<frmKundenBatchDetail> f = frmKundenBatchDetail::Edit(g);
    aktiviere(f);
    f->setzeFeldText(16, "Mai");
    dialoge_.antworte(ui::Antwort::Nein);
    f->cmdUpdateClose_Click();
    QVERIFY(f);
    QCOMPARE(kundenAbbild(), vorher);
    // A further Edit changes the group and keeps the values typed so far.
    QCOMPARE(frmKundenBatchDetail::Edit(leer), f.data());
    QCOMPARE(f->feldText(16), std::string("Mai"));
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(!f);
    QCOMPARE(kundenAbbild(), vorher);
}

void KundenDetailTest::gruppeModellspaltenUndOrt() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    Datenbankarbeit::erweitereSchema("WetterPunkte", 1, "Ort1");
    Datenbankarbeit::erweitereSchema("WetterPunkte", 1, "Ort2");
    gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values ('LMW', 'Wind,Sonne+')");
    const int32_t a = t.kunde("A", {{"Wetterbezug", db::Wert(1)}});
    const int32_t b = t.kunde("B", {{"Wetterbezug", db::Wert(2)}});
    const int32_t g = t.gruppe("G", {a, b});
    const std::vector<std::string> mitWind{"Datum", "TMittel_p", "TMittel_ist", "Wind_p", "Wind_ist", "Sonne_p",
                                           "Sonne_ist"};
    // A location that may not become a table stops before anything is written.
    QPointer<frmKundenBatchDetail> f = frmKundenBatchDetail::Edit(g);
    aktiviere(f);
    f->setzeFeldText(12, "LMW");
    f->setzeFeldText(15, "ORT2");
    const std::string vorher = kundenAbbild();
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    QCOMPARE(meldungen().back(), Datenbankarbeit::pruefeNeuenOrtsNamen("ORT2"));
    QVERIFY(f->cmbWahl(15)->hasFocus());
    QCOMPARE(kundenAbbild(), vorher);

    f->setzeFeldText(15, "");
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdUpdateClose_Click();
    leereAufgeschobenes();
    QVERIFY(!f);
    QCOMPARE(zahl("select count(*) from Kunden where Lademodell=2"), 2L);
    QCOMPARE(gDBVerbindung.spaltenNamen("Ort1"), mitWind);
    QCOMPARE(gDBVerbindung.spaltenNamen("Ort2"), mitWind);
}

void KundenDetailTest::gruppeNachbearbeitung() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A", {{"ÜberarbeitenInfo", db::Wert("alt")}});
    const int32_t b = t.kunde("B", {{"Überarbeiten", db::Wert(true)}, {"ÜberarbeitenInfo", db::Wert("alt")}});
    const int32_t g = t.gruppe("G", {a, b});
    auto zustand = [] {
        return text("select group_concat(Überarbeiten || ':' || ÜberarbeitenInfo, ' ') from Kunden order by KID");
    };
    struct Fall {
        Qt::CheckState haken;
        const char* notiz;
        const char* erwartet;
    } faelle[] = {
        {Qt::Checked, "", "0:alt -1:alt"}, // turns grey, nothing changes
        {Qt::PartiallyChecked, "12", "0:alt -1:alt"},
        {Qt::Checked, "10 11", "-1:10 11 -1:10 11"},
        {Qt::Unchecked, "egal", "0:10 11 0:10 11"},
    };
    for (const auto& fall : faelle) {
        dialoge_.leere();
        frmKundenBatchDetail* f = frmKundenBatchDetail::Edit(g);
        f->chkUeberarbeiten()->setCheckState(fall.haken);
        f->txtUeberarbeiten()->setText(fall.notiz);
        dialoge_.antworte(ui::Antwort::Ja);
        f->cmdUpdateClose_Click();
        leereAufgeschobenes();
        QCOMPARE(meldungen().size(), size_t{1});
        QCOMPARE(zustand(), std::string(fall.erwartet));
    }
}

void KundenDetailTest::listeOeffnetDieFenster() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A");
    const int32_t g = t.gruppe("G", {a});
    gListeZeigtGruppen = false;
    auto liste = std::make_unique<frmKunden>();
    QVERIFY(liste->knopf(1)->isEnabled());
    QVERIFY(liste->knopf(2)->isEnabled());
    liste->klickeKnopf(1);
    QVERIFY(frmKundenDetail::offen());
    QVERIFY(frmKundenDetail::offen()->cmdWeiter()->isVisibleTo(frmKundenDetail::offen()));
    QCOMPARE(frmKundenDetail::offen()->lblKID()->text(), QString());
    schliesseAlles();
    liste->klickeKnopf(2);
    QVERIFY(frmKundenDetail::offen());
    QCOMPARE(frmKundenDetail::offen()->lblKID()->text(), QString::number(a));
    QCOMPARE(frmKundenDetail::offen()->windowTitle(), QStringLiteral("Kunde"));
    schliesseAlles();
    liste->waehleOption(1);
    QVERIFY(liste->knopf(1)->isEnabled());
    liste->klickeKnopf(1);
    QVERIFY(frmKundenBatchDetail::offen());
    QCOMPARE(frmKundenBatchDetail::offen()->gruppenID(), g);
    QCOMPARE(frmKundenBatchDetail::offen()->windowTitle(), QStringLiteral("Kunden ändern..."));
    QVERIFY(meldungen().empty());
}

void KundenDetailTest::modellpruefungBeiDerWahl() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    QTemporaryDir daten;
    gDatenPfad = daten.path().toStdString() + "/";
    std::filesystem::create_directories(gDatenPfad + "Lademodelle");
    // A broken model whose check fails for an unknown heating type, and a usable one.
    const auto fehl = lademodellbau::fehlmodelle();
    const auto kaputt = std::find_if(fehl.begin(), fehl.end(), [](const auto& f) {
        return f.typ == 0 && f.erwartet.rfind("Fehler", 0) != 0 && f.erwartet.rfind("Warnung", 0) != 0;
    });
    QVERIFY(kaputt != fehl.end());
    const auto gut = lademodellbau::beispielmodelle().front();
    for (const auto* m : {&kaputt->modell, &gut}) {
        lademodellbau::schreibe(*m, gDatenPfad + "Lademodelle/" + m->name + ".xlsx");
        gDBVerbindung.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                              {db::Wert(m->name), db::Wert(m->parameterListe())});
    }
    const std::string rat = "\r\nWählen Sie bitte ein passendes Lademodell um Programmfehler zu vermeiden!";
    {
        frmKundenDetail* f = frmKundenDetail::Add();
        aktiviere(f);
        f->setzeFeldText(12, kaputt->modell.name);
        f->cmbWahl_Click(12);
        QCOMPARE(meldungen(), std::vector<std::string>{"Das Lademodell ist für diesen Heizungstyp nicht geeignet!\r\n" +
                                                       kaputt->erwartet + rat});
        QCOMPARE(f->feldText(12), kaputt->modell.name); // the pick stays
        // A storage model for a storage heater passes; a heating type typed anew becomes a row now.
        dialoge_.leere();
        f->setzeFeldText(8, "Nachtspeicherheizung");
        f->setzeFeldText(12, gut.name);
        f->cmbWahl_Click(12);
        QVERIFY(meldungen().empty());
        f->setzeFeldText(8, "Neuer Typ");
        f->cmbWahl_Click(12);
        QCOMPARE(zahl("select count(*) from HeizungsTyp where TypBeschreibung='Neuer Typ'"), 1L);
    }
    dialoge_.leere();
    frmKundenBatchDetail* b = frmKundenBatchDetail::Edit(t.gruppe("G"));
    aktiviere(b);
    b->setzeFeldText(12, kaputt->modell.name);
    b->cmbWahl_Click(12);
    QCOMPARE(meldungen(), std::vector<std::string>{"Das Lademodell ist nicht korrekt!\r\n"
                                                   "Wählen Sie bitte ein korrektes Lademodell um Programmfehler zu "
                                                   "vermeiden!"});
    // The floor-heating warning also with box 9 empty; no heat-pump relabel here.
    dialoge_.leere();
    b->setzeFeldText(8, "Fußbodenspeicherheizungen");
    b->cmbWahl_Click(8);
    QCOMPARE(dialoge_.aufrufe().size(), size_t{1});
    QCOMPARE(dialoge_.aufrufe()[0].titel, std::string("Fehlermöglichkeit"));
    b->setzeFeldText(8, "Wärmepumpe monovalent");
    b->cmbWahl_Click(8);
    QVERIFY(b->txtFeld(10)->isVisible());
    QCOMPARE(b->lblBezeichner(13)->text(), QStringLiteral("Jahres-Heizenergiebedarf:"));
    gDatenPfad.clear();
}

QTEST_MAIN(KundenDetailTest)
#include "KundenDetailTest.moc"
