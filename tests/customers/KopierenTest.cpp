// Copies of customers and groups and the creation of a group, on a small
// database with the scripted dialog double.
#ifndef Q_MOC_RUN // the meta-object compiler does not read concepts
#include "Testdatenbank.h"

#include "customers/KopierenUndGruppen.h"
#include "data/Datenbankarbeit.h"
#include "platform/core/Fehler.h"
#include "platform/db/Recordset.h"
#include "platform/ui/SkriptDialoge.h"
#endif

#include <QTest>

#include <set>

using namespace tembra;
using tembra::test::Testdatenbank;

namespace {

// Every column of a customer row but the key, as text.
std::vector<std::string> zeileOhneKey(int32_t kid) {
    db::Recordset rs(gDBVerbindung, "select * from Kunden where KID=?", {db::Wert(kid)});
    std::vector<std::string> v;
    // Starts at 1 because column 0 is taken to be the key, so KID has to stay the first column of
    // the table. A null is written as "<null>", which keeps it apart from an empty text when two
    // rows are compared.
    for (int i = 1; i < rs.fieldCount(); ++i)
        v.push_back(rs.fieldName(i) + "=" + (rs.field(i).istNull() ? "<null>" : rs.field(i).alsText()));
    return v;
}

} // namespace

// Each slot builds its own Testdatenbank, so rows never carry over. The dialog double is shared by
// the slots, and a DialogeWaechter ties it to the code under test for the length of one slot.
class KopierenTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;

private slots:
    // Qt Test runs this before each slot. Without it, calls recorded by one test would count in
    // the next one's comparison of messages.
    void init() {
        dialoge_.leere();
        // A dialog that finds no queued answer gets a standard one, so plain messages need no
        // scripting. Where the answer decides the outcome, the tests queue it with antworte()
        // before the call.
        dialoge_.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    }

    void kundeKopie();
    void kundeKopieLeereNotizUndApostroph();
    void kundeAblehnungen();
    void kundeMitDatensatzUndWetterbezug();
    void kundeLeereZahlWirdAbgelehnt();
    void gruppeNamenFolge();
    void gruppeNameAuf30Zeichen();
    void gruppeOhneKundenKopien();
    void gruppeMitKundenKopien();
    void gruppeDritteKopieBekommtIhreEigenenMitglieder();
    void gruppeFehlerMittendrinLaesstNichtsZurueck();
    void gruppeOhneId();
    void gruppierenNameVergebenAndereSchreibung();
    void gruppierenNeu();
    void gruppierenNamenBleibenText();
};

// The copy has to match its source in every column except the key and Vorname, which gets "ZZ" put
// in front.
void KopierenTest::kundeKopie() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t anna = t.kunde("Anna", {{"ÜberarbeitenInfo", db::Wert("1,3")}, {"Überarbeiten", db::Wert(true)}});
    t.gruppe("Nord", {anna});
    const int32_t neu = kopiereKunde(anna);
    QVERIFY(neu > anna);
    QCOMPARE(t.text("select Vorname from Kunden where KID=?", {db::Wert(neu)}), std::string("ZZAnna"));
    auto quelle = zeileOhneKey(anna), kopie = zeileOhneKey(neu);
    // Both rows come from the same table, so position i means the same column in both. The column
    // name in front of each value is what allows Vorname to be skipped.
    for (size_t i = 0; i < quelle.size(); ++i) {
        if (quelle[i].rfind("Vorname=", 0) == 0) continue;
        QCOMPARE(kopie[i], quelle[i]);
    }
    // The source is a member of "Nord", so a count of zero shows that memberships do not travel
    // with a single copied customer.
    QCOMPARE(t.zahl("select count(*) from KGruppenLs where Kunde=?", {db::Wert(neu)}), 0L);
    QVERIFY(dialoge_.aufrufe().empty());
}

void KopierenTest::kundeKopieLeereNotizUndApostroph() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    // The apostrophe would end an SQL literal early if the street were pasted into the statement,
    // so it has to arrive in the copy unchanged.
    const int32_t k = t.kunde("Bea", {{"Strasse", db::Wert("Rue d'Or 5")}, {"PLZ", db::Wert::null()}});
    const int32_t neu = kopiereKunde(k);
    QCOMPARE(t.text("select ÜberarbeitenInfo from Kunden where KID=?", {db::Wert(neu)}), std::string("<null>"));
    QCOMPARE(t.text("select Strasse from Kunden where KID=?", {db::Wert(neu)}), std::string("Rue d'Or 5"));
    // An empty text becomes an empty text; a False flag stays False.
    QCOMPARE(t.text("select PLZ from Kunden where KID=?", {db::Wert(neu)}), std::string(""));
    QCOMPARE(t.zahl("select Überarbeiten from Kunden where KID=?", {db::Wert(neu)}), 0L);
}

// Both refusals return 0, show one message and add no row. The message texts are compared to the
// letter, including their spelling.
void KopierenTest::kundeAblehnungen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t k = t.kunde("Carl");
    db::Recordset rs(gDBVerbindung, "select * from Kunden where KID=?", {db::Wert(k)});
    // The recordset holds a real customer, yet the KID of 0 alone is enough for the refusal.
    QCOMPARE(kopiereKunde(0, &rs), 0);
    QCOMPARE(kopiereKunde(999), 0);
    QCOMPARE(dialoge_.meldungsTexte(),
             (std::vector<std::string>{"Eine Kunde mit KID <= 0 kann nicht kopiert werden!",
                                       "Der Kunde mit KID=999 existiert nicht, Kopieren abbgebrochen!"}));
    QCOMPARE(t.zahl("select count(*) from Kunden"), 1L);
}

void KopierenTest::kundeMitDatensatzUndWetterbezug() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    // Dora comes first so that Emil is not the first row of the table. A copy taken from the wrong
    // row would be named "ZZDora".
    t.kunde("Dora");
    const int32_t e = t.kunde("Emil");
    db::Recordset rs(gDBVerbindung, "select * from Kunden where Vorname='Emil'");
    // The third argument becomes the Wetterbezug of the copy, here 2, while the source keeps its
    // 1.
    const int32_t neu = kopiereKunde(e, &rs, 2);
    QCOMPARE(t.text("select Vorname from Kunden where KID=?", {db::Wert(neu)}), std::string("ZZEmil"));
    QCOMPARE(t.zahl("select Wetterbezug from Kunden where KID=?", {db::Wert(neu)}), 2L);
    QCOMPARE(t.zahl("select Wetterbezug from Kunden where KID=?", {db::Wert(e)}), 1L);
}

void KopierenTest::kundeLeereZahlWirdAbgelehnt() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t k = t.kunde("Fritz", {{"JVBWert", db::Wert::null()}});
    // A null in JVBWert is not carried over or replaced but ends the copy with a Fehler, and the
    // count below shows that no row was added.
    QVERIFY_THROWS_EXCEPTION(Fehler, kopiereKunde(k));
    QCOMPARE(t.zahl("select count(*) from Kunden"), 1L);
}

void KopierenTest::gruppeNamenFolge() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t nord = t.gruppe("Nord", {t.kunde("A")});
    // One answer is used up by each of the three copies below. With "Nein" the customers
    // themselves are not copied.
    for (int i = 0; i < 3; ++i) dialoge_.antworte(ui::Antwort::Nein);
    std::vector<std::string> namen;
    for (int i = 0; i < 3; ++i) {
        const int32_t g = kopiereKundengruppe(nord);
        namen.push_back(t.text("select GruppenName from KGruppen where GruppenID=?", {db::Wert(g)}));
    }
    QCOMPARE(namen, (std::vector<std::string>{"Kopie von Nord", "Kopie(2) von Nord", "Kopie(3) von Nord"}));
    const auto& frage = dialoge_.aufrufe().front();
    QCOMPARE(frage.text, std::string("Auch die Kunden kopieren?"));
    QCOMPARE(frage.titel, std::string("Dublizieren"));
    QCOMPARE(frage.knoepfe, ui::Knoepfe::JaNein);
    // A freed number is used again; a name in another case counts as taken.
    t.gruppe("KOPIE(5) VON NORD");
    // Numbers 1 and 3 are still taken at this point, so the lowest free one is 2. Numbering fills
    // gaps and does not continue after the highest number.
    gDBVerbindung.execute("delete from KGruppen where GruppenName='Kopie(2) von Nord'");
    QCOMPARE(naechsterKopieName("Nord"), std::string("Kopie(2) von Nord"));
    t.gruppe("Kopie(2) von Nord");
    QCOMPARE(naechsterKopieName("Nord"), std::string("Kopie(4) von Nord"));
}

void KopierenTest::gruppeNameAuf30Zeichen() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    // The five letters in front take two bytes each in UTF-8. The source name is cut to 30
    // characters before the prefix is added, which leaves 5 + 25. A cut by bytes would leave only
    // 20 of the x.
    const std::string lang = "Ääöüß" + std::string(35, 'x'); // 40 characters
    const int32_t g = t.gruppe(lang);
    dialoge_.antworte(ui::Antwort::Nein);
    const int32_t kopie = kopiereKundengruppe(g);
    QCOMPARE(t.text("select GruppenName from KGruppen where GruppenID=?", {db::Wert(kopie)}),
             "Kopie von Ääöüß" + std::string(25, 'x'));
}

// With "Nein" the new group points at the same customers a and c. Customer b from "Süd" must not
// slip in, and the number of customers stays at 3.
void KopierenTest::gruppeOhneKundenKopien() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C");
    const int32_t g = t.gruppe("Nord", {a, c});
    t.gruppe("Süd", {b});
    dialoge_.antworte(ui::Antwort::Nein);
    const int32_t kopie = kopiereKundengruppe(g);
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=? order by Kunde", {db::Wert(kopie)}),
             (std::vector<int32_t>{a, c}));
    QCOMPARE(t.zahl("select count(*) from Kunden"), 3L);
}

void KopierenTest::gruppeMitKundenKopien() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B");
    const int32_t g = t.gruppe("Nord", {a, b});
    dialoge_.antworte(ui::Antwort::Ja);
    const int32_t kopie = kopiereKundengruppe(g);
    auto neue = t.ids("select Kunde from KGruppenLs where Gruppe=? order by Kunde", {db::Wert(kopie)});
    QCOMPARE(neue.size(), size_t(2));
    for (int32_t k : neue) {
        // With "Ja" no original may be a member of the new group; each member is a fresh row whose
        // Vorname starts with "ZZ".
        QVERIFY(k != a && k != b);
        QVERIFY(t.text("select Vorname from Kunden where KID=?", {db::Wert(k)}).rfind("ZZ", 0) == 0);
        // A membership count of 1 means the customer copy belongs to the new group alone and was
        // not also entered in "Nord".
        QCOMPARE(t.zahl("select count(*) from KGruppenLs where Kunde=?", {db::Wert(k)}), 1L);
    }
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=? order by Kunde", {db::Wert(g)}),
             (std::vector<int32_t>{a, b}));
}

void KopierenTest::gruppeDritteKopieBekommtIhreEigenenMitglieder() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A");
    const int32_t g = t.gruppe("Nord", {a});
    std::vector<int32_t> kopien;
    for (int i = 0; i < 3; ++i) {
        dialoge_.antworte(ui::Antwort::Ja);
        kopien.push_back(kopiereKundengruppe(g));
    }
    // Every copy holds exactly one new customer, and no copy holds another's.
    std::set<int32_t> alle;
    for (int32_t kopie : kopien) {
        auto m = t.ids("select Kunde from KGruppenLs where Gruppe=?", {db::Wert(kopie)});
        QCOMPARE(m.size(), size_t(1));
        alle.insert(m[0]);
    }
    // A set drops duplicates, so three entries from three copies prove that the members are all
    // different.
    QCOMPARE(alle.size(), size_t(3));
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 4L);
}

void KopierenTest::gruppeFehlerMittendrinLaesstNichtsZurueck() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    // Customer a can be copied, while the null AnlagenTyp makes the copy of b fail.
    const int32_t a = t.kunde("A"), b = t.kunde("B", {{"AnlagenTyp", db::Wert::null()}});
    const int32_t g = t.gruppe("Nord", {a, b});
    dialoge_.antworte(ui::Antwort::Ja);
    QVERIFY_THROWS_EXCEPTION(Fehler, kopiereKundengruppe(g));
    // The counts equal the starting state of one group, two customers and two memberships, so
    // whatever was written before the failure has been undone as a whole.
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 1L);
    QCOMPARE(t.zahl("select count(*) from Kunden"), 2L);
    QCOMPARE(t.zahl("select count(*) from KGruppenLs"), 2L);
}

void KopierenTest::gruppeOhneId() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    QCOMPARE(kopiereKundengruppe(0), 0);
    // One text in the list also means that the question about copying the customers was not asked.
    QCOMPARE(dialoge_.meldungsTexte(), (std::vector<std::string>{"Eine Gruppe ohne GID kann nicht kopiert werden."}));
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 0L);
}

void KopierenTest::gruppierenNameVergebenAndereSchreibung() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    t.gruppe("Müller Süd");
    const int32_t a = t.kunde("A");
    // The names differ only in case, including Ü against ü, so the comparison has to fold umlauts
    // as well as ASCII letters. The message repeats the name as typed, not as stored.
    QCOMPARE(legeKundengruppeAn("MÜLLER süd", {1, a}), 0);
    QCOMPARE(dialoge_.meldungsTexte(),
             (std::vector<std::string>{"Es gibt bereits eine Kundengruppe namens MÜLLER süd"}));
    QCOMPARE(t.zahl("select count(*) from KGruppen"), 1L);
    QCOMPARE(t.zahl("select count(*) from KGruppenLs"), 0L);
}

void KopierenTest::gruppierenNeu() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A"), b = t.kunde("B"), c = t.kunde("C");
    // The leading 3 is the number of KIDs that follow and does not become a member itself.
    const int32_t g = legeKundengruppeAn(" West ", {3, c, a, b});
    QVERIFY(g > 0);
    // The blanks around the name are kept; creating a group does not trim.
    QCOMPARE(t.text("select GruppenName from KGruppen where GruppenID=?", {db::Wert(g)}), std::string(" West "));
    // Ordering by rowid shows the order of insertion, which follows the list passed in and not the
    // KIDs.
    QCOMPARE(t.ids("select Kunde from KGruppenLs where Gruppe=? order by rowid", {db::Wert(g)}),
             (std::vector<int32_t>{c, a, b}));
    QVERIFY(dialoge_.aufrufe().empty());
}

void KopierenTest::gruppierenNamenBleibenText() {
    Testdatenbank t;
    ui::DialogeWaechter w(dialoge_);
    const int32_t a = t.kunde("A");
    // The quote and the statement behind it must end up as a plain name, both when the group is
    // created and when it is copied. At 27 characters the name stays below the cut at 30, so the
    // copy holds it whole.
    const std::string boese = "x'); delete from Kunden; --";
    const int32_t g = legeKundengruppeAn(boese, {1, a});
    QCOMPARE(t.text("select GruppenName from KGruppen where GruppenID=?", {db::Wert(g)}), boese);
    QCOMPARE(t.zahl("select count(*) from Kunden"), 1L);
    dialoge_.antworte(ui::Antwort::Nein);
    const int32_t kopie = kopiereKundengruppe(g);
    QCOMPARE(t.text("select GruppenName from KGruppen where GruppenID=?", {db::Wert(kopie)}), "Kopie von " + boese);
    QCOMPARE(t.zahl("select count(*) from Kunden"), 1L);
}

// No GUI application is needed, because the dialogs are answered by the double and no widget is
// created.
QTEST_GUILESS_MAIN(KopierenTest)
#include "KopierenTest.moc"
