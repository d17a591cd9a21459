// Lookup selection lists on Qt combo boxes over a small database built here.
#include "platform/core/Fehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Nachschlagequelle.h"
#include "platform/ui/qt/ComboBoxVerwaltung.h"
#include "platform/ui/qt/Dateiarbeit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tembra;
namespace CBV = tembra::ComboBoxVerwaltung;

// Runs the combo box functions against a real database file that is built anew for each test. The
// lists get their rows through the installed lookup source, a connection plus a callback that
// extends the data when a typed text becomes a new row. The callback notes its calls in erweitert,
// so a test can tell an added row from one that was found.
class AuswahllistenTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function, and cleanup after it.
    void init() {
        QVERIFY(tmp.isValid());
        datei = tmp.filePath("data.ypr").toStdString();
        // The temporary folder lives as long as the test object, so the file of the previous test
        // is still there.
        QFile::remove(QString::fromStdString(datei));
        db::Verbindung::legeDateiAn(datei);
        v.open(datei);
        v.execute("CREATE TABLE HeizungsTyp (TID integer primary key autoincrement, TypBeschreibung Text(50))");
        // Ids and descriptions are deliberately out of step, and one description starts in lower
        // case, so that neither id order nor a plain byte order can pass for the expected list.
        v.execute("INSERT INTO HeizungsTyp (TID, TypBeschreibung) VALUES (5, 'Speicher + Direkt'), "
                  "(1, 'Nachtspeicher'), (6, 'WP monoenergetisch'), (2, 'Fußbodenspeicher'), (7, 'direkt')");
        v.execute("CREATE TABLE Vertragspartner (FID integer primary key autoincrement, FirmenName Text(50))");
        // The two partners get the ids 1 and 2; a partner added by a test therefore has an id
        // above 2.
        v.execute("INSERT INTO Vertragspartner (FirmenName) VALUES ('Stadtwerke'), ('O''Brien GmbH')");
        v.execute("CREATE TABLE WetterPunkte (OID integer primary key autoincrement, OrtsName Text(50))");
        erweitert.clear();
        ui::setzeNachschlagequelle(&v, [this](const std::string& tabelle, const std::string& text) {
            erweitert.push_back(tabelle + ":" + text);
            // stand-in for the data layer: a weather location gets its table
            if (tabelle == "WetterPunkte")
                v.execute("CREATE TABLE " + text + " (Datum date primary key, TMittel_p single, TMittel_ist single)");
        });
    }
    void cleanup() {
        // The source holds a pointer to v and a callback bound to this object, so it is removed
        // before the connection closes.
        ui::setzeNachschlagequelle(nullptr, {});
        v.close();
    }

    // Rows are sorted by description without regard to case, which puts direkt first, and each
    // entry carries its row id as item data.
    void fillListsEveryRowOrderedByDescription() {
        QComboBox c;
        CBV::fuelleAusTabelle(&c, "HeizungsTyp");
        QCOMPARE(c.count(), 5);
        QStringList texte;
        QList<int> ids;
        for (int i = 0; i < c.count(); ++i) {
            texte << c.itemText(i);
            ids << c.itemData(i).toInt();
        }
        QCOMPARE(texte, (QStringList{"direkt", "Fußbodenspeicher", "Nachtspeicher", "Speicher + Direkt", "WP monoenergetisch"}));
        QCOMPARE(ids, (QList<int>{7, 2, 1, 5, 6}));
        // Qt selects the first entry by itself when an empty selection-only box is filled, so the
        // filling has to undo that.
        QCOMPARE(c.currentText(), QString()); // nothing chosen after filling
        // refilling gives the same list, not a doubled one
        CBV::fuelleAusTabelle(&c, "HeizungsTyp");
        QCOMPARE(c.count(), 5);
    }

    void typedTextSurvivesFilling() {
        QComboBox c;
        c.setEditable(true);
        c.setEditText("Neuer Partner");
        CBV::fuelleAusTabelle(&c, "Vertragspartner");
        QCOMPARE(c.count(), 2);
        QCOMPARE(c.currentText(), QString("Neuer Partner"));
        // a selection-only list keeps a chosen entry's text too
        QComboBox s;
        CBV::fuelleAusTabelle(&s, "HeizungsTyp");
        // Index 3 is Speicher + Direkt in the sorted list. Refilling replaces the entries, so the
        // choice has to be found again by its text.
        s.setCurrentIndex(3);
        CBV::fuelleAusTabelle(&s, "HeizungsTyp");
        QCOMPARE(s.currentText(), QString("Speicher + Direkt"));
    }

    // The table name DoNothing marks a list with fixed entries: filling does not touch it, and an
    // unknown text gives 0 without being added.
    void doNothingListIsLeftAlone() {
        QComboBox c;
        c.setEditable(true);
        c.addItem("Ypr/Qal Temperatur-Modell", 3);
        c.addItem("5171-Modell", 2);
        c.addItem("Eingabe", 1);
        CBV::fuelleAusTabelle(&c, "DoNothing");
        QCOMPARE(c.count(), 3);
        CBV::waehleEintragNachId(&c, 2);
        QCOMPARE(c.currentText(), QString("5171-Modell"));
        QCOMPARE(CBV::gibIdZumText(&c, "DoNothing"), 2);
        c.setEditText("Unbekannt"); // a fixed list gains nothing
        QCOMPARE(CBV::gibIdZumText(&c, "DoNothing"), 0);
        QCOMPARE(c.count(), 3);
    }

    // An id that is not in the list keeps the current choice, while 0 and -1 clear it. Editable
    // and selection-only boxes are both tried, since Qt keeps their text in different ways.
    void selectById() {
        QComboBox c;
        c.setEditable(true);
        CBV::fuelleAusTabelle(&c, "HeizungsTyp");
        CBV::waehleEintragNachId(&c, 5);
        QCOMPARE(c.currentText(), QString("Speicher + Direkt"));
        CBV::waehleEintragNachId(&c, 99); // unknown id: unchanged
        QCOMPARE(c.currentText(), QString("Speicher + Direkt"));
        CBV::waehleEintragNachId(&c, 0); // 0 empties
        QCOMPARE(c.currentText(), QString());
        QComboBox s; // selection-only list
        CBV::fuelleAusTabelle(&s, "HeizungsTyp");
        CBV::waehleEintragNachId(&s, 6);
        QCOMPARE(s.currentText(), QString("WP monoenergetisch"));
        CBV::waehleEintragNachId(&s, -1);
        QCOMPARE(s.currentText(), QString());
    }

    // The first lookup of an unknown name inserts the row, runs the callback and adds the entry to
    // the box. The second lookup finds that entry and returns the same id.
    void typedPartnerIsAddedOnce() {
        QComboBox c;
        c.setEditable(true);
        CBV::fuelleAusTabelle(&c, "Vertragspartner");
        c.setEditText("Müller's Energie");
        const int32_t id = CBV::gibIdZumText(&c, "Vertragspartner");
        QVERIFY(id > 2);
        QCOMPARE(c.count(), 3);
        // The apostrophe is doubled only for this SQL text; the stored name has a single one.
        db::Recordset rs(v, "SELECT count(*) FROM Vertragspartner WHERE FirmenName = 'Müller''s Energie'");
        QCOMPARE(rs.field(0).alsLong(), 1);
        QCOMPARE(CBV::gibIdZumText(&c, "Vertragspartner"), id);
        db::Recordset rs2(v, "SELECT count(*) FROM Vertragspartner");
        QCOMPARE(rs2.field(0).alsLong(), 3);
        // One entry for two lookups: the callback runs when a row is added, not when it is found.
        QCOMPARE(erweitert, (std::vector<std::string>{"Vertragspartner:Müller's Energie"}));
        // letter case counts: a differently written name is a new row
        c.setEditText("stadtwerke");
        // Stadtwerke has id 1, so any other id shows that the lower-case spelling was not matched
        // to it.
        QVERIFY(CBV::gibIdZumText(&c, "Vertragspartner") != 1);
    }

    void typedTextConfirmedWithEnterStillBecomesARow() {
        // Enter in an editable box must not leave an entry without an id
        // that gibIdZumText would answer with 0.
        for (bool gefuellt : {true, false}) {
            // On Enter, Qt itself appends the typed text to an editable box as an entry without
            // item data. Both ways of filling the box are tried, by fuelleAusTabelle and by hand.
            QComboBox c;
            c.setEditable(true);
            if (gefuellt) CBV::fuelleAusTabelle(&c, "Vertragspartner");
            else c.addItem("Stadtwerke", QVariant(1));
            // Both passes use the same database, so the second needs a name of its own; the first
            // one's row would already be there.
            const QString name = gefuellt ? "Neue Energie AG" : "Andere Energie AG";
            // The box filled by hand shows Stadtwerke, its first entry. With the text selected,
            // the typed keys replace it instead of being added to it.
            c.lineEdit()->selectAll();
            QTest::keyClicks(c.lineEdit(), name);
            QTest::keyClick(c.lineEdit(), Qt::Key_Return);
            QCOMPARE(c.currentText(), name);
            const int32_t id = CBV::gibIdZumText(&c, "Vertragspartner");
            QVERIFY(id > 2);
            db::Recordset rs(v, "SELECT FID FROM Vertragspartner WHERE FirmenName = '" + name.toStdString() + "'");
            QVERIFY(!rs.eof());
            QCOMPARE(rs.field(0).alsLong(), id);
        }
    }

    // An empty box means no choice: the id is 0 and the table keeps its two rows.
    void emptyTextAddsNoRow() {
        QComboBox c;
        c.setEditable(true);
        CBV::fuelleAusTabelle(&c, "Vertragspartner");
        QCOMPARE(CBV::gibIdZumText(&c, "Vertragspartner"), 0);
        db::Recordset rs(v, "SELECT count(*) FROM Vertragspartner");
        QCOMPARE(rs.field(0).alsLong(), 2);
    }

    void typedWeatherLocationGetsItsTable() {
        QComboBox c;
        c.setEditable(true);
        CBV::fuelleAusTabelle(&c, "WetterPunkte");
        c.setEditText("Neustadt_2");
        const int32_t id = CBV::gibIdZumText(&c, "WetterPunkte");
        QVERIFY(id > 0);
        QVERIFY(v.hatTabelle("Neustadt_2"));
        // The three columns are those the callback in init creates, which shows that it ran for
        // the new location.
        QCOMPARE(v.spaltenNamen("Neustadt_2").size(), size_t(3));
    }

    // Three ways for a new location to fail: a name that is refused, an extension that throws, and
    // no extension installed. Each one reaches the caller as an exception.
    void badWeatherLocationOrFailingExtensionLeavesNoRow() {
        QComboBox c;
        c.setEditable(true);
        c.setEditText("Ort; drop table Kunden");
        QVERIFY_THROWS_EXCEPTION(Fehler, CBV::gibIdZumText(&c, "WetterPunkte"));
        // the extension fails (table exists already): the row goes too
        v.execute("CREATE TABLE Altstadt (Datum date)");
        c.setEditText("Altstadt");
        // The wider exception type is enough here, because the error starts in the callback's own
        // statement.
        QVERIFY_THROWS_EXCEPTION(std::exception, CBV::gibIdZumText(&c, "WetterPunkte"));
        db::Recordset rs(v, "SELECT count(*) FROM WetterPunkte");
        // The table starts empty, so 0 covers both attempts above.
        QCOMPARE(rs.field(0).alsLong(), 0);
        // without an installed extension no location is added at all
        ui::setzeNachschlagequelle(&v, {});
        c.setEditText("Bergdorf");
        QVERIFY_THROWS_EXCEPTION(Fehler, CBV::gibIdZumText(&c, "WetterPunkte"));
        QVERIFY(!v.hatTabelle("Bergdorf"));
    }

    // Without a source, a real table name raises a Fehler, whereas the fixed list still works.
    void noConnectionIsAClearError() {
        ui::setzeNachschlagequelle(nullptr, {});
        QComboBox c;
        QVERIFY_THROWS_EXCEPTION(Fehler, CBV::fuelleAusTabelle(&c, "HeizungsTyp"));
        CBV::fuelleAusTabelle(&c, "DoNothing"); // needs no database
    }

    void formLoadedOnlyWhileItExists() {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // Once the window is deleted this pointer may serve only as an address to look up and must
        // not be dereferenced.
        const QWidget* merker = w;
        QVERIFY(Dateiarbeit::istFormGeladen(merker));
        w->close();
        // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
        // pending delete is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Dateiarbeit::istFormGeladen(merker));
        QVERIFY(!Dateiarbeit::istFormGeladen(nullptr));
    }

private:
    // Declared before the connection, so the folder is removed only after the connection has been
    // destroyed.
    QTemporaryDir tmp;
    std::string datei;
    db::Verbindung v;
    // Callback calls of the current test as table:text, in call order; init empties it.
    std::vector<std::string> erweitert;
};

// Creates the QApplication the widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AuswahllistenTest)
#include "AuswahllistenTest.moc"
