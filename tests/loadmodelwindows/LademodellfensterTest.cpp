// The load-model windows, headless: the import with its checks and named
// inputs, the name rules and the focus they keep, the list with its count and
// buttons, the deletion with a replacement, and a forecast with a model
// imported through the window. Small data folder built in code, scripted
// dialog double.
#ifndef Q_MOC_RUN
#include "Laufdaten.h"

#include "engine/Prognosen.h"
#include "loadmodels/Excelarbeit.h"
#include "loadmodels/Lademodellimport.h"
#include "loadmodelwindows/frmLademodellDelete.h"
#include "loadmodelwindows/frmLademodellDetail.h"
#include "loadmodelwindows/frmLademodelle.h"
#include "platform/db/Recordset.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/ui/qt/ListenGitter.h"
#endif

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <QTableView>

#include <zip.h>

#include <fstream>
#include <functional>
#include <optional>

using namespace tembra;
namespace lb = tembra::lademodellbau;
namespace fs = std::filesystem;

namespace {

const double kErster = konv::tagNummer(2004, 1, 5);
const char* const kCrLf = "\r\n";
const std::string kNull = "<null>";

std::string kopf(const std::string& name) {
    return std::string("Fehler beim Lademodell-Import!") + kCrLf + name + " konnte nicht importiert werden!" + kCrLf;
}
const std::string kRegel5 = std::string("Der Parametername muß mit einem Buchstaben beginnen!") + kCrLf +
                            "Und darf nur aus Buchstaben, Ziffern und Tiefstrichen bestehen." + kCrLf +
                            "Natürlich ist das Minuszeichen am Ende des Parameternamens gestattet.";
const std::string kLeer = "Der Parameter braucht einen Namen.";
const std::string kZuLang = "Der Parametername soll nicht größer als 10 Zeichen sein!";
const std::string kWiderspruch =
    "Die Beschreibung des Lademodells ist fehlerhaft!Anzahl der Eingangsparameter oder Ausgangsparameter ist "
    "widersprüchlich!";

// A valid storage model with these inputs (model's own name, template value).
lb::Modell speichermodell(const std::string& name, std::vector<std::string> eingaenge) {
    lb::Modell m;
    m.name = name;
    for (auto& e : eingaenge) m.eingaenge.push_back({e, lb::Inhalt::wert(1)});
    m.ausgaenge = {{"F1", lb::Inhalt::zeit(22), lb::Inhalt::zeit(6)}, {"Z1", lb::Inhalt::zeit(13), lb::Inhalt::zeit(15)}};
    return m;
}

// A heat-pump model (rows P and D) whose lock periods warn when the type is
// not known.
lb::Modell warnmodell(const std::string& name) {
    lb::Modell m = speichermodell(name, {"TMittel"});
    m.ausgaenge = {{"P1", lb::Inhalt::zeit(0), lb::Inhalt::zeit(10)},
                   {"P2", lb::Inhalt::zeit(13), lb::Inhalt::zeit(0)},
                   {"D1", lb::Inhalt::zeit(0), lb::Inhalt::zeit(10)},
                   {"D2", lb::Inhalt::zeit(13), lb::Inhalt::zeit(0)}};
    return m;
}

void loescheAufgeschobene() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Replaces a text in the first worksheet part of a workbook file (to give a
// cell a formula the formula engine cannot read).
void ersetzeImBlatt(const std::string& datei, const std::string& alt, const std::string& neu) {
    int fehler = 0;
    zip_t* z = zip_open(datei.c_str(), 0, &fehler);
    QVERIFY(z);
    const char* teil = "xl/worksheets/sheet1.xml";
    zip_stat_t st;
    zip_stat_init(&st);
    QCOMPARE(zip_stat(z, teil, 0, &st), 0);
    std::string xml(st.size, '\0');
    zip_file_t* f = zip_fopen(z, teil, 0);
    QVERIFY(f);
    QCOMPARE(zip_fread(f, xml.data(), st.size), static_cast<zip_int64_t>(st.size));
    zip_fclose(f);
    const auto p = xml.find(alt);
    QVERIFY(p != std::string::npos);
    xml.replace(p, alt.size(), neu);
    zip_source_t* quelle = zip_source_buffer(z, xml.data(), xml.size(), 0);
    QVERIFY(zip_file_add(z, teil, quelle, ZIP_FL_OVERWRITE) >= 0);
    QCOMPARE(zip_close(z), 0); // reads the buffer before xml goes
}

} // namespace

class LademodellfensterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<laufdaten::Datenordner> daten_;
    ui::SkriptDialoge dialoge_;
    std::unique_ptr<ui::DialogeWaechter> waechter_;
    int32_t letzteMid_ = 0;

    std::string modellPfad(const std::string& datei) { return daten_->ordner() + "Lademodelle/" + datei; }
    std::string schreibe(const lb::Modell& m, std::string datei = {}) {
        if (datei.empty()) datei = m.name + ".xlsx";
        lb::schreibe(m, modellPfad(datei));
        return modellPfad(datei);
    }
    long zahl(const std::string& sql, std::vector<db::Wert> w = {}) {
        db::Recordset rs(gDBVerbindung, sql, std::move(w));
        return rs.field(0).alsLong();
    }
    // The rows added since the fixture was built: name -> list (kNull for none).
    std::vector<std::pair<std::string, std::string>> neueZeilen() {
        std::vector<std::pair<std::string, std::string>> z;
        db::Recordset rs(gDBVerbindung, "select ModellName, ParameterListe from Lademodelle where MID > ? order by MID",
                         {db::Wert(letzteMid_)});
        for (; !rs.eof(); rs.moveNext())
            z.emplace_back(rs.field(0).alsTextOderLeer(), rs.isNull(1) ? kNull : rs.field(1).alsTextOderLeer());
        return z;
    }
    // Starts an import whose file dialog answers with pfad ("" = Cancel).
    frmLademodellDetail* importiere(const std::string& pfad) {
        if (pfad.empty()) dialoge_.brecheDateiAb();
        else dialoge_.antworteDatei(pfad);
        starteLademodellimport();
        frmLademodellDetail* f = offenerLademodellimport();
        loescheAufgeschobene();
        return f;
    }
    void aktiviere(QWidget* f) {
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }

private slots:
    void init() {
        dialoge_.leere();
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
        waechter_ = std::make_unique<ui::DialogeWaechter>(dialoge_);
        daten_ = std::make_unique<laufdaten::Datenordner>(kErster, 10, "lmfenster");
        letzteMid_ = static_cast<int32_t>(zahl("select max(MID) from Lademodelle"));
    }
    void cleanup() {
        // The list may stay open; an import window left open is a fault (a
        // failed test's one is removed).
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        loescheAufgeschobene();
        const bool offen = offenerLademodellimport() != nullptr;
        delete offenerLademodellimport();
        delete offeneLademodellliste();
        delete offenerLademodellErsatz();
        loescheAufgeschobene();
        daten_.reset();
        waechter_.reset();
        ui::commonDialog().zuruecksetzen();
        QVERIFY(!offen);
    }

    void importFaelle();
    void dateidialogUndFenster();
    void namensregeln_data();
    void namensregeln();
    void falscherNameBehaeltDenFokus();
    void abbrechenOhnePruefung();
    void listeZaehltUndAktualisiert();
    void listeLoeschenUndAuswahl();
    void loeschenErsetztInEinemSchritt();
    void ersatzErweitertDieWettertabellen();
    void prognoseMitImportiertemModell();
};

// One table of imports: what the user picks and answers, and what he is told
// and what is registered.
void LademodellfensterTest::importFaelle() {
    struct Fall {
        const char* name;
        std::function<std::string()> datei;     // the answer of the file dialog ("" = Cancel)
        std::vector<ui::Antwort> fragen;          // answers of the questions, in order
        std::vector<std::string> vorschlaege;     // the boxes' proposals when the window shows
        std::vector<std::string> namen;           // typed into the boxes before OK
        std::vector<std::string> meldungen;       // every message, in order ("*" at the end: the text begins so)
        std::optional<std::string> liste;         // the ParameterListe registered (kNull: none), nothing: no row
        int fokus = -1;                           // the box that has the focus after OK
    };
    const std::string warnung = std::string("Warnung! Eine Sperrzeit ist länger als 2 Stunden.") + kCrLf +
                                "Es wird empfohlen dieses Lademodell nicht zu importieren." + kCrLf + kCrLf +
                                "Wollen Sie dieses Lademodell importieren?";
    const std::vector<Fall> faelle = {
        {"Abbrechen", [] { return std::string(); }, {}, {}, {}, {}, std::nullopt},
        {"falsche Endung",
         [&] {
             const std::string p = modellPfad("Alt.xls");
             std::ofstream(p) << "x";
             return p;
         },
         {}, {}, {},
         {kopf("Al") + "-2147221503=Dies ist keine Excel-Arbeitsmappe! Lademodelle werden mittels Excel-Tabellen "
                       "definiert!"},
         std::nullopt},
        {"Prüfung scheitert",
         [&] {
             lb::Modell m = speichermodell("Fehl_Nr", {});
             m.ausgaenge[1].tag = "F3";
             return schreibe(m);
         },
         {}, {}, {},
         {std::string("Dies ist keine korrekte Lademodelldefinition.") + kCrLf + "Eine Arbeitszeit wurde falsch nummeriert."},
         std::nullopt},
        {"Fehler in der Prüfung",
         [&] {
             lb::Modell m = speichermodell("Fehl_F", {});
             m.ausgaenge[0].tag = "F";
             return schreibe(m);
         },
         {}, {}, {}, {kopf("Fehl_F") + "13=*"}, std::nullopt},
        {"Formel nicht lesbar",
         [&] {
             lb::Modell m = speichermodell("Unlesbar", {});
             m.ausgaenge[0].ende = lb::Inhalt::zeitFormel("PLATZHALTER");
             const std::string p = schreibe(m);
             ersetzeImBlatt(p, "PLATZHALTER", "SUM(A1#)");
             return p;
         },
         {}, {}, {}, {kopf("Unlesbar") + "1004=Das Tabellenblatt \"Tabelle1\" enthält in Zelle E5 eine Formel, die sich nicht berechnen lässt*"},
         std::nullopt},
        {"Warnung, Nein", [&] { return schreibe(warnmodell("WP_Warn_Nein")); }, {ui::Antwort::Nein}, {}, {},
         {warnung}, std::nullopt},
        {"Warnung, Ja", [&] { return schreibe(warnmodell("WP_Warn_Ja")); }, {ui::Antwort::Ja}, {"TMittel"}, {},
         {warnung}, "TMittel"},
        {"bereits eingerichtet", [&] { return modellPfad("Speicher_TM.xlsx"); }, {}, {}, {},
         {"Dieses Lademodell ist bereits eingerichtet"}, std::nullopt},
        {"A2 passt nicht zu den Zeilen",
         [&] {
             lb::Modell m = speichermodell("A2_Drei", {"TMittel", "Wind"});
             m.anzahlEingaenge = lb::Inhalt::wert(3);
             return schreibe(m);
         },
         {}, {}, {}, {kWiderspruch}, std::nullopt},
        {"C2 passt nicht zu den Zeilen",
         [&] {
             lb::Modell m = speichermodell("C2_Eins", {"TMittel"});
             m.ausgaenge[1] = {"Z1", lb::Inhalt::zeit(13), lb::Inhalt::leer()};
             m.anzahlAusgaenge = lb::Inhalt::wert(2);
             return schreibe(m);
         },
         {}, {}, {}, {kWiderspruch}, std::nullopt},
        {"A2 als Text",
         [&] {
             lb::Modell m = speichermodell("A2_Text", {"TMittel", "Wind"});
             m.anzahlEingaenge = lb::Inhalt::text_("2");
             return schreibe(m);
         },
         {}, {}, {}, {kWiderspruch}, std::nullopt},
        {"keine Eingänge", [&] { return schreibe(speichermodell("Ohne", {})); }, {}, {}, {}, {}, kNull},
        {"Vorschläge und DATUM",
         [&] { return schreibe(speichermodell("Vorschlag", {"Temp mittel", " Wind", "datum+"})); },
         {}, {"Temp_mittel", "Wind", "datum+"}, {"TMittel", "datum-", "datum+"}, {}, "TMittel,Datum-,Datum+"},
        {"Blank vorn im ersten Feld", [&] { return schreibe(speichermodell("Blank", {" Wind", " Wind2"})); }, {},
         {"_Wind", "Wind2"}, {"Wind", "Wind2"}, {}, "Wind,Wind2"},
        {"Großschreibung der Endung", [&] { return schreibe(speichermodell("Gross", {"Wind"}), "Gross.XLSX"); }, {},
         {"Wind"}, {}, {}, "Wind"},
        {"Komma im Namen", [&] { return schreibe(speichermodell("Nord,Sued", {"TMittel"})); }, {}, {}, {},
         {std::string("Der Name eines Lademodells darf kein Komma enthalten.") + kCrLf +
          "Bitte benennen Sie die Datei \"Nord,Sued.xlsx\" um und importieren Sie sie dann."},
         std::nullopt},
        {"nur die Endung", [&] { return schreibe(speichermodell("Ohne", {"TMittel"}), ".xlsx"); }, {}, {}, {},
         {std::string("Der Name eines Lademodells darf nicht leer sein.") + kCrLf +
          "Bitte benennen Sie die Datei \".xlsx\" um und importieren Sie sie dann."},
         std::nullopt},
        {"nur Blanks vor der Endung", [&] { return schreibe(speichermodell("Ohne", {"TMittel"}), "  .xlsx"); }, {}, {},
         {},
         {std::string("Der Name eines Lademodells darf nicht leer sein.") + kCrLf +
          "Bitte benennen Sie die Datei \"  .xlsx\" um und importieren Sie sie dann."},
         std::nullopt},
        {"ein Eingang mit einem Buchstaben", [&] { return schreibe(speichermodell("Kurz", {"T"})); }, {}, {"T"}, {},
         {std::string("Ein einzelner Parameter braucht einen Namen aus mindestens zwei Zeichen.") + kCrLf +
          "Bitte verlängern Sie den Namen \"T\"."},
         std::nullopt, 0},
        {"mehr Eingänge als Namensfelder",
         [&] {
             std::vector<std::string> viele;
             for (int i = 1; i <= 256; ++i) viele.push_back("P" + std::to_string(i));
             return schreibe(speichermodell("Viele", viele));
         },
         {}, {}, {}, {"Überlauf"}, std::nullopt},
        {"außerhalb des Modellordners",
         [&] {
             const lb::Modell m = speichermodell("Doppelt", {"TMittel"});
             schreibe(m);
             const std::string anders = daten_->ordner() + "anders/";
             fs::create_directories(anders);
             lb::schreibe(m, anders + "Doppelt.xlsx");
             return anders + "Doppelt.xlsx";
         },
         {}, {}, {},
         {kopf("Doppelt") + "-2147221503=Die Arbeitsmappe liegt nicht im Ordner " + daten_->ordner() +
          "Lademodelle/. Lademodelle werden nur aus diesem Ordner importiert."},
         std::nullopt},
        {"ältere Kopie im Rechner",
         [&] {
             schreibe(speichermodell("Neu", {"Ta", "Tb"}));
             // The evaluator opens the first version, then the file is replaced.
             Excelarbeit::leseLademodellZelle("Neu", 2, 1);
             return schreibe(speichermodell("Neu", {"Ta", "Tb", "Tc"}));
         },
         {}, {"Ta", "Tb", "Tc"}, {}, {}, "Ta,Tb,Tc"},
    };

    for (const Fall& fall : faelle) {
        const QByteArray wo = QByteArray("Fall: ") + fall.name;
        dialoge_.leere();
        const auto vorher = neueZeilen();
        const std::string pfad = fall.datei();
        if (pfad.empty()) dialoge_.brecheDateiAb();
        else dialoge_.antworteDatei(pfad);
        for (ui::Antwort a : fall.fragen) dialoge_.antworte(a);
        starteLademodellimport();
        QPointer<frmLademodellDetail> f = offenerLademodellimport();
        loescheAufgeschobene();
        const bool zeigt = !fall.vorschlaege.empty() || (fall.liste && *fall.liste == kNull);
        QVERIFY2(zeigt == !f.isNull(), wo);
        if (f) {
            aktiviere(f);
            QCOMPARE(f->anzahlNamensfelder(), std::max<int>(1, static_cast<int>(fall.vorschlaege.size())));
            QCOMPARE(f->Label1()->isVisible(), fall.vorschlaege.empty());
            QCOMPARE(f->Frame1()->isVisible(), !fall.vorschlaege.empty());
            for (size_t i = 0; i < fall.vorschlaege.size(); ++i)
                QCOMPARE(f->txtParName(static_cast<int>(i))->text().toStdString(), fall.vorschlaege[i]);
            for (size_t i = 0; i < fall.namen.size(); ++i)
                f->txtParName(static_cast<int>(i))->setText(QString::fromStdString(fall.namen[i]));
            f->cmdOkay_Click();
            loescheAufgeschobene();
            QVERIFY2(f.isNull() == fall.liste.has_value(), wo);
            if (fall.fokus >= 0) QTRY_VERIFY2(f->txtParName(fall.fokus)->hasFocus(), wo);
            if (f) f->cmdAbbruch_Click();
            loescheAufgeschobene();
        }
        const std::vector<std::string> texte = dialoge_.meldungsTexte();
        QVERIFY2(texte.size() == fall.meldungen.size(), wo + " " + QByteArray::number(int(texte.size())));
        for (size_t i = 0; i < texte.size(); ++i) {
            const std::string& soll = fall.meldungen[i];
            if (!soll.empty() && soll.back() == '*')
                QVERIFY2(texte[i].rfind(soll.substr(0, soll.size() - 1), 0) == 0, (wo + " " + QByteArray::fromStdString(texte[i])).constData());
            else
                QVERIFY2(texte[i] == soll, (wo + " " + QByteArray::fromStdString(texte[i])).constData());
        }
        for (const ui::Aufruf& a : dialoge_.aufrufe(ui::AufrufArt::Meldung))
            if (a.text == warnung) {
                QCOMPARE(a.knoepfe, ui::Knoepfe::JaNein);
                QCOMPARE(a.symbol, ui::Symbol::Frage);
            }
        QCOMPARE(dialoge_.offeneAntworten(), size_t(0));
        auto nachher = neueZeilen();
        if (fall.liste) {
            QVERIFY2(nachher.size() == vorher.size() + 1, wo);
            QCOMPARE(nachher.back().second, *fall.liste);
        } else {
            QVERIFY2(nachher.size() == vorher.size(), wo);
        }
    }
    // Registered under the file title less ".xlsx".
    const auto zeilen = neueZeilen();
    QCOMPARE(zeilen.front().first, std::string("WP_Warn_Ja"));
    QVERIFY(std::count_if(zeilen.begin(), zeilen.end(), [](auto& z) { return z.first == "Gross"; }) == 1);
}

// What the file dialog is asked, and the window as the user sees it.
void LademodellfensterTest::dateidialogUndFenster() {
    lb::Modell m = speichermodell("Lang", {});
    for (int i = 0; i < 12; ++i)
        m.eingaenge.push_back({"Eingang Nummer " + std::to_string(i) + " mit langem Namen", lb::Inhalt::wert(i)});
    frmLademodellDetail* f = importiere(schreibe(m));
    QVERIFY(f);
    const ui::DateiAnfrage a = dialoge_.aufrufe(ui::AufrufArt::Datei).at(0).datei;
    QCOMPARE(a.filter, std::string("Excel Arbeitsmappe (*.xlsx)|*.xlsx"));
    QCOMPARE(a.initDir, daten_->ordner() + "Lademodelle/");
    QCOMPARE(a.flags, 2101260);
    QVERIFY(!a.speichern);
    QCOMPARE(f->windowTitle(), QStringLiteral("Lademodell"));
    QCOMPARE(f->lblDateiname()->text(), QStringLiteral("Lang.xlsx"));
    QCOMPARE(f->txtParameter()->text(), QStringLiteral("12"));
    QCOMPARE(f->txtAusgaben()->text(), QStringLiteral("2"));
    QVERIFY(!f->txtParameter()->isEnabled());
    QCOMPARE(f->lblParName(3)->text(), QStringLiteral("Eingang Nummer 3 mit langem Namen"));
    QVERIFY(f->txtParName(5)->toolTip().contains("vom letzten Tag  gegeben"));
    // Twelve boxes reach below the frame and the labels beyond it: both bars show and move them.
    QVERIFY(f->VScroll1()->isVisible());
    QVERIFY(f->HScroll1()->isVisible());
    const int oben = f->txtParName(4)->y();
    f->VScroll1()->setValue(f->VScroll1()->maximum());
    QVERIFY(f->txtParName(4)->y() < oben);
    QVERIFY(f->txtParName(11)->y() + f->txtParName(11)->height() <= f->Canvas()->height());
    QCOMPARE(f->lblParName(11)->y() + f->lblParName(11)->height() / 2,
             f->txtParName(11)->y() + f->txtParName(11)->height() / 2);
    const int links = f->txtParName(0)->x();
    f->HScroll1()->setValue(f->HScroll1()->maximum());
    QVERIFY(f->txtParName(0)->x() < links);
    QVERIFY(f->lblParName(0)->x() + f->lblParName(0)->width() <= f->Canvas()->width());
    // The window exists once: a second "importieren" brings it forward and asks for no file.
    starteLademodellimport();
    QCOMPARE(offenerLademodellimport(), f);
    QCOMPARE(dialoge_.aufrufe(ui::AufrufArt::Datei).size(), size_t(1));
    f->cmdAbbruch_Click();
}

void LademodellfensterTest::namensregeln_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("danach");
    QTest::addColumn<bool>("abgelehnt");
    QTest::addColumn<QStringList>("meldungen");
    const QString leer = QString::fromStdString(kLeer), lang = QString::fromStdString(kZuLang),
                  regel5 = QString::fromStdString(kRegel5);
    QTest::newRow("gut") << "TMittel" << "TMittel" << false << QStringList{};
    QTest::newRow("Blanks vorn und innen") << "  T mittel" << "T_mittel" << false << QStringList{};
    QTest::newRow("Minus am Ende") << "Wind-" << "Wind-" << false << QStringList{};
    QTest::newRow("Plus am Ende") << "Datum+" << "Datum+" << false << QStringList{};
    QTest::newRow("zehn Zeichen") << "Abcdefghij" << "Abcdefghij" << false << QStringList{};
    QTest::newRow("leer: zwei Meldungen") << "" << "" << true << QStringList{leer, regel5};
    QTest::newRow("nur Blanks") << "   " << "" << true << QStringList{leer, regel5};
    QTest::newRow("zwölf Zeichen") << "Temperatur_1" << "Temperatur_1" << true << QStringList{lang};
    QTest::newRow("Ziffer vorn") << "1abc" << "1abc" << true << QStringList{regel5};
    QTest::newRow("Minus innen") << "Wi-nd" << "Wi-nd" << true << QStringList{regel5};
    QTest::newRow("Umlaut") << "Kälte" << "Kälte" << true << QStringList{regel5};
    QTest::newRow("lang und falsch") << "_123456789ab" << "_123456789ab" << true << QStringList{lang, regel5};
}

void LademodellfensterTest::namensregeln() {
    QFETCH(QString, text);
    QFETCH(QString, danach);
    QFETCH(bool, abgelehnt);
    QFETCH(QStringList, meldungen);
    std::string t = text.toStdString();
    bool cancel = false;
    lademodellimport::pruefeParameterName(t, cancel);
    QCOMPARE(QString::fromStdString(t), danach);
    QCOMPARE(cancel, abgelehnt);
    QStringList gezeigt;
    for (const auto& m : dialoge_.meldungsTexte()) gezeigt << QString::fromStdString(m);
    QCOMPARE(gezeigt, meldungen);
}

// Leaving a box with a bad name keeps the focus there and OK does not take
// effect; corrected, OK registers.
void LademodellfensterTest::falscherNameBehaeltDenFokus() {
    QPointer<frmLademodellDetail> f = importiere(schreibe(speichermodell("Fokus", {"TMittel", "Wind"})));
    QVERIFY(f);
    aktiviere(f);
    QLineEdit* box0 = f->txtParName(0);
    box0->setFocus();
    QTRY_VERIFY(box0->hasFocus());
    box0->setText("1x");
    dialoge_.leere();
    QTest::keyClick(box0, Qt::Key_Tab);
    QTRY_VERIFY(box0->hasFocus());
    QCOMPARE(dialoge_.meldungsTexte(), std::vector<std::string>{kRegel5});
    QTest::mouseClick(f->cmdOkay(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(f);
    QVERIFY(box0->hasFocus());
    QCOMPARE(dialoge_.meldungsTexte(), (std::vector<std::string>{kRegel5, kRegel5}));
    QVERIFY(neueZeilen().empty());
    // Enter in the box runs the same check.
    QTest::keyClick(box0, Qt::Key_Return);
    QVERIFY(f);
    QCOMPARE(dialoge_.meldungsTexte().size(), size_t(3));
    QVERIFY(neueZeilen().empty());

    box0->setText("TMittel");
    QTest::mouseClick(f->cmdOkay(), Qt::LeftButton);
    loescheAufgeschobene();
    QVERIFY(f.isNull());
    QCOMPARE(neueZeilen(), (std::vector<std::pair<std::string, std::string>>{{"Fokus", "TMittel,Wind"}}));
}

// Abbrechen closes with a refused name in a box and without a check.
void LademodellfensterTest::abbrechenOhnePruefung() {
    QPointer<frmLademodellDetail> f = importiere(schreibe(speichermodell("Weg", {"TMittel"})));
    QVERIFY(f);
    aktiviere(f);
    f->txtParName(0)->setFocus();
    QTRY_VERIFY(f->txtParName(0)->hasFocus());
    f->txtParName(0)->setText("");
    dialoge_.leere();
    QTest::mouseClick(f->cmdAbbruch(), Qt::LeftButton);
    loescheAufgeschobene();
    QVERIFY(f.isNull());
    QVERIFY(dialoge_.meldungsTexte().empty());
    QVERIFY(neueZeilen().empty());
}

void LademodellfensterTest::listeZaehltUndAktualisiert() {
    QPointer<frmLademodelle> f = zeigeLademodellliste();
    QCOMPARE(f->windowTitle(), QStringLiteral("Lademodellliste"));
    QCOMPARE(f->lblLModAnzahl()->text(), QStringLiteral("6 Lademodelle verfügbar"));
    QCOMPARE(f->grdLmod()->zeilenAnzahl(), 6);
    QVERIFY(!f->grdLmod()->filterLeiste()->isVisible());
    QCOMPARE(f->cmdButtons(0)->text(), QStringLiteral("Schließen"));
    QCOMPARE(f->cmdButtons(1)->toolTip(), QStringLiteral("Ein neues Lademodell eintragen."));
    QCOMPARE(f->cmdButtons(3)->toolTip(), QStringLiteral("Lademodell löschen und bei Kunden, die es verwenden ersetzen."));
    QVERIFY(f->cmdButtons(2)->isHidden());
    // "Schließen" rightmost, then "Hinzufügen", then "Löschen".
    QVERIFY(f->cmdButtons(0)->x() > f->cmdButtons(1)->x());
    QVERIFY(f->cmdButtons(1)->x() > f->cmdButtons(3)->x());
    QVERIFY(f->ButtonPlace()->y() > f->grdLmod()->y());
    QCOMPARE(zeigeLademodellliste(), f.data()); // exists once

    // F5 in the grid, on the bar and on a button reads the list again.
    for (QWidget* w : {static_cast<QWidget*>(f->grdLmod()->tabelle()), f->ButtonPlace(),
                       static_cast<QWidget*>(f->cmdButtons(1))}) {
        lademodellimport::registriere("Neu" + std::to_string(f->rs()->gesamtAnzahl()), std::nullopt);
        const int vorher = f->grdLmod()->zeilenAnzahl();
        QTest::keyClick(w, Qt::Key_F5);
        QCOMPARE(f->grdLmod()->zeilenAnzahl(), vorher + 1);
    }
    QCOMPARE(f->lblLModAnzahl()->text(), QStringLiteral("9 Lademodelle verfügbar"));

    // "Hinzufügen" starts an import; one registered through it shows in the list.
    dialoge_.antworteDatei(schreibe(speichermodell("Dazu", {})));
    QTest::mouseClick(f->cmdButtons(1), Qt::LeftButton);
    frmLademodellDetail* d = offenerLademodellimport();
    QVERIFY(d);
    d->cmdOkay_Click();
    loescheAufgeschobene();
    QCOMPARE(f->lblLModAnzahl()->text(), QStringLiteral("10 Lademodelle verfügbar"));
    QCOMPARE(f->grdLmod()->zellText(9, 1), QStringLiteral("Dazu"));

    // Several rows picked with the mouse: only the current one stays selected.
    f->grdLmod()->klickeZeilenwaehler(1, Qt::NoModifier);
    f->grdLmod()->klickeZeilenwaehler(3, Qt::ControlModifier);
    QCOMPARE(f->grdLmod()->auswahl(), std::vector<int>{f->rs()->lesezeichen(3)});

    QTest::mouseClick(f->cmdButtons(0), Qt::LeftButton);
    loescheAufgeschobene();
    QVERIFY(f.isNull());
}

void LademodellfensterTest::listeLoeschenUndAuswahl() {
    // With one model "Löschen" does nothing.
    gDBVerbindung.execute("delete from Lademodelle where MID > (select min(MID) from Lademodelle)");
    QPointer<frmLademodelle> f = zeigeLademodellliste();
    QCOMPARE(f->lblLModAnzahl()->text(), QStringLiteral("1 Lademodelle verfügbar"));
    QTest::mouseClick(f->cmdButtons(3), Qt::LeftButton);
    QVERIFY(dialoge_.aufrufe().empty());
    QVERIFY(!offenerLademodellErsatz());

    // Two models: "Sicher ?", No: nothing; Yes: the replacement window.
    lademodellimport::registriere("Zweites", std::nullopt);
    f->refreshAfterAddOrEdit();
    dialoge_.antworte(ui::Antwort::Nein);
    f->cmdButtons_Click(3);
    QCOMPARE(dialoge_.meldungsTexte(), std::vector<std::string>{"Sicher ?"});
    QCOMPARE(dialoge_.letzterAufruf().knoepfe, ui::Knoepfe::JaNein);
    QVERIFY(!offenerLademodellErsatz());
    f->grdLmod()->setzeAktuelleZeile(1);
    dialoge_.antworte(ui::Antwort::Ja);
    f->cmdButtons_Click(3);
    frmLademodellDelete* d = offenerLademodellErsatz();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Zweites ersetzen durch..."));
    QCOMPARE(d->lstLademodelle()->zeilenAnzahl(), 1);
    QCOMPARE(d->cmdLModDel(0)->text(), QStringLiteral("OK"));
    QVERIFY(d->cmdLModDel(0)->x() > d->cmdLModDel(1)->x());
    // Abbrechen changes nothing.
    QTest::mouseClick(d->cmdLModDel(1), Qt::LeftButton);
    loescheAufgeschobene();
    QVERIFY(!offenerLademodellErsatz());
    QCOMPARE(zahl("select count(*) from Lademodelle"), 2L);
}

// Deleting model 4 with model 2 as the replacement: the customers move, the
// row goes, the list counts one less, the workbook stays; No keeps the window.
void LademodellfensterTest::loeschenErsetztInEinemSchritt() {
    const int32_t alt = daten_->mid.at("WP_Sperren");
    const int32_t ersatz = daten_->mid.at("Speicher_Fest");
    const int32_t k1 = daten_->kunde({7, 8, 1, "WP_Sperren", 3});
    const int32_t k2 = daten_->kunde({7, 8, 1, "WP_Sperren", 3});
    const int32_t k3 = daten_->kunde({1, 8, 1, "Speicher_TM", 3});
    QPointer<frmLademodelle> liste = zeigeLademodellliste();
    QPointer<frmLademodellDelete> d = zeigeLademodellErsatz(std::to_string(alt));
    QCOMPARE(d->Tag(), std::to_string(alt));
    ListenGitter* g = d->lstLademodelle();
    QCOMPARE(g->zeilenAnzahl(), 5);
    int zeile = -1;
    for (int z = 0; z < g->zeilenAnzahl(); ++z) {
        QVERIFY(alsZahl(g->wert(z, 0)) != alt);
        if (alsZahl(g->wert(z, 0)) == ersatz) zeile = z;
    }
    QVERIFY(zeile >= 0);
    // Two rows picked: none stays selected, OK takes the current row.
    g->klickeZeilenwaehler(0, Qt::NoModifier);
    g->klickeZeilenwaehler(zeile, Qt::ControlModifier);
    QVERIFY(g->auswahl().empty());
    QCOMPARE(g->aktuelleZeile(), zeile);

    dialoge_.antworte(ui::Antwort::Nein);
    QTest::mouseClick(d->cmdLModDel(0), Qt::LeftButton);
    QCOMPARE(dialoge_.meldungsTexte(), std::vector<std::string>{"Wollen Sie \"WP_Sperren\" wirklich Löschen?"});
    loescheAufgeschobene();
    QVERIFY(d);
    QCOMPARE(zahl("select count(*) from Kunden where Lademodell = ?", {db::Wert(alt)}), 2L);

    dialoge_.antworte(ui::Antwort::Ja);
    QTest::mouseClick(d->cmdLModDel(0), Qt::LeftButton);
    loescheAufgeschobene();
    QVERIFY(d.isNull());
    for (int32_t k : {k1, k2})
        QCOMPARE(zahl("select Lademodell from Kunden where KID = ?", {db::Wert(k)}), long(ersatz));
    QCOMPARE(zahl("select Lademodell from Kunden where KID = ?", {db::Wert(k3)}), long(daten_->mid.at("Speicher_TM")));
    QCOMPARE(zahl("select count(*) from Lademodelle where MID = ?", {db::Wert(alt)}), 0L);
    QCOMPARE(liste->lblLModAnzahl()->text(), QStringLiteral("5 Lademodelle verfügbar"));
    QVERIFY(fs::exists(modellPfad("WP_Sperren.xlsx")));

    // A replacement that is not there changes nothing.
    dialoge_.leere();
    QVERIFY_THROWS_EXCEPTION(Fehler, lademodellimport::loescheMitErsatz(ersatz, 9999));
    QCOMPARE(zahl("select count(*) from Kunden where Lademodell = ?", {db::Wert(ersatz)}), 2L);
    QCOMPARE(zahl("select count(*) from Lademodelle where MID = ?", {db::Wert(ersatz)}), 1L);
}

// The replacement asks for an input that the moved customers' location has
// no column for: the deletion adds it, and a forecast of a moved customer
// runs. A location whose table cannot take it leaves everything as it was.
void LademodellfensterTest::ersatzErweitertDieWettertabellen() {
    schreibe(speichermodell("Sonne_Ersatz", {"TMittel", "Sonne"}));
    const int32_t ersatz = lademodellimport::registriere("Sonne_Ersatz", std::string("TMittel,Sonne"));
    daten_->mid["Sonne_Ersatz"] = ersatz;
    const int32_t alt = daten_->mid.at("Speicher_Fest");
    const int32_t k = daten_->kunde({1, 8, 1, "Speicher_Fest", 3});
    const std::string sonnenSpalten = "select count(*) from pragma_table_info('Nord') where name in ('Sonne_p', 'Sonne_ist')";
    QCOMPARE(zahl(sonnenSpalten), 0L);

    // A second location without its table: nothing changes.
    const int32_t sued = Datenbankarbeit::legeWetterPunktAn("Sued");
    const int32_t k2 = daten_->kunde({1, 8, 1, "Speicher_Fest", 3});
    gDBVerbindung.execute("update Kunden set Wetterbezug = ? where KID = ?", {db::Wert(sued), db::Wert(k2)});
    gDBVerbindung.execute("drop table Sued");
    QVERIFY_THROWS_EXCEPTION(std::exception, lademodellimport::loescheMitErsatz(alt, ersatz));
    QCOMPARE(zahl(sonnenSpalten), 0L);
    QCOMPARE(zahl("select count(*) from Kunden where Lademodell = ?", {db::Wert(alt)}), 2L);
    QCOMPARE(zahl("select count(*) from Lademodelle where MID = ?", {db::Wert(alt)}), 1L);
    gDBVerbindung.execute("delete from Kunden where KID = ?", {db::Wert(k2)});

    lademodellimport::loescheMitErsatz(alt, ersatz);
    QCOMPARE(zahl("select Lademodell from Kunden where KID = ?", {db::Wert(k)}), long(ersatz));
    QCOMPARE(zahl(sonnenSpalten), 2L);
    gDBVerbindung.execute("update Nord set Sonne_p = 3, Sonne_ist = 3");
    dialoge_.leere();
    Prognosen::starteKundenPrognose(laufdaten::liste({k}), kErster, kErster + 1, "");
    QCOMPARE(zahl("select count(*) from Prognose where kid = ? and Datum >= ? and Datum <= ?",
                  {db::Wert(k), db::Wert::datum(kErster), db::Wert::datum(kErster + 1)}),
             2L);
}

// A model imported through the window drives a forecast: its named inputs
// are read from the weather table and its windows place the load.
void LademodellfensterTest::prognoseMitImportiertemModell() {
    lb::Modell m;
    m.name = "Nacht_Import";
    m.eingaenge = {{"T mittel", lb::Inhalt::wert(5)}, {"Tag", lb::Inhalt::datum(kErster)}};
    // Below -1.8 °C the night window opens an hour earlier.
    m.ausgaenge = {{"F1", lb::Inhalt::zeitFormel("IF(A5<-1.8,TIME(21,0,0),TIME(22,0,0))"), lb::Inhalt::zeit(6)},
                   {"Z1", lb::Inhalt::zeit(0), lb::Inhalt::zeit(0)}};
    QPointer<frmLademodellDetail> f = importiere(schreibe(m));
    QVERIFY(f);
    QCOMPARE(f->txtParName(0)->text(), QStringLiteral("T_mittel"));
    f->txtParName(0)->setText("TMittel");
    f->txtParName(1)->setText("Datum");
    f->cmdOkay_Click();
    loescheAufgeschobene();
    QVERIFY(f.isNull());
    db::Recordset r(gDBVerbindung, "select MID, ParameterListe from Lademodelle where ModellName = 'Nacht_Import'");
    QVERIFY(!r.eof());
    QCOMPARE(r.field(1).alsTextOderLeer(), std::string("TMittel,Datum"));
    daten_->mid["Nacht_Import"] = r.field(0).alsLong();

    const int32_t k = daten_->kunde({1, 12, 1, "Nacht_Import", 2});
    dialoge_.leere();
    Prognosen::starteKundenPrognose(laufdaten::liste({k}), kErster, kErster + 4, "");
    std::string spalten;
    for (int q = 1; q <= 96; ++q) spalten += std::string(q > 1 ? "," : "") + (q < 10 ? "p0" : "p") + std::to_string(q);
    int tage = 0, frueh = 0;
    for (db::Recordset rs(gDBVerbindung, "select Datum, " + spalten + " from Prognose where kid = ? order by Datum",
                          {db::Wert(k)});
         !rs.eof(); rs.moveNext()) {
        const double d = rs.field(0).alsDouble();
        if (d < kErster || d > kErster + 4) continue;
        double summe = 0, tagsueber = 0;
        for (int q = 1; q <= 96; ++q) {
            const double p = rs.isNull(q) ? 0 : rs.field(q).alsDouble();
            summe += p;
            if (q > 24 && q <= 84) tagsueber += p; // 06:00 to 21:00: outside the model's window
        }
        QVERIFY(summe > 0);
        QCOMPARE(tagsueber, 0.0);
        // 21:00 to 22:00 carries load only on the cold days.
        double stunde21 = 0;
        for (int q = 85; q <= 88; ++q) stunde21 += rs.isNull(q) ? 0 : rs.field(q).alsDouble();
        if (stunde21 > 0) ++frueh;
        ++tage;
    }
    QCOMPARE(tage, 5);
    db::Recordset kalt(gDBVerbindung, "select count(*) from Nord where Datum >= ? and Datum <= ? and TMittel_p < -1.8",
                       {db::Wert::datum(kErster), db::Wert::datum(kErster + 4)});
    QCOMPARE(frueh, static_cast<int>(kalt.field(0).alsLong()));
}

QTEST_MAIN(LademodellfensterTest)
#include "LademodellfensterTest.moc"
