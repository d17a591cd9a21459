// The group membership editor and the schedule rule, headless, on a small
// database with two schedule groups and one group without the flag.
#ifndef Q_MOC_RUN // the meta-object compiler does not read concepts
#include "Testdatenbank.h"

#include "customers/Fahrplanregel.h"
#include "customers/frmKGruppenDetail.h"
#include "customers/frmKunden.h"
#include "data/Datenbankarbeit.h"
#include "data/Programmzustand.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/SkriptDialoge.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace tembra;
using tembra::test::Testdatenbank;

namespace {

// Customers a..e; "Fahrplan 1" {a} and "Fahrplan 2" {b} are relevant for
// schedules, "Gruppe" {c} is not; d and e belong to no group. Each group
// has stored forecast rows.
struct Bestand {
    // The database is the first member, so it exists before the constructor body inserts anything
    // and is destroyed after the other members. The IDs below hold no value until that body has
    // run.
    Testdatenbank t;
    int32_t a, b, c, d, e, f1, f2, g;
    Bestand() {
        a = t.kunde("a");
        b = t.kunde("b");
        c = t.kunde("c");
        d = t.kunde("d");
        e = t.kunde("e");
        f1 = t.gruppe("Fahrplan 1", {a}, true);
        f2 = t.gruppe("Fahrplan 2", {b}, true);
        g = t.gruppe("Gruppe", {c});
        // Only f1 gets a stored last forecast date. That is why oeffnen expects "08.01.2004" for
        // it, while ankreuzenUndSchliessen expects an empty label for g after ticking.
        gDBVerbindung.execute("update KGruppen set FahrplanLetztePrognose=? where GruppenID=?",
                              {db::Wert::datum(konv::tagNummer(2004, 1, 8)), db::Wert(f1)});
        // The first argument 0 stands in the customer's place, so these are rows of the group
        // itself. Two days for each group give the count of 2 that later checks use as the
        // untouched state.
        for (int32_t gid : {f1, f2, g}) {
            t.prognose(0, gid, 46000);
            t.prognose(0, gid, 46001);
        }
    }
    // Sorted by customer, so the result can be compared directly with a sorted vector of KIDs,
    // whatever the order of joining was.
    std::vector<int32_t> mitglieder(int32_t gid) {
        return t.ids("select Kunde from KGruppenLs where Gruppe=? order by Kunde", {db::Wert(gid)});
    }
    long prognosen(int32_t gid) { return t.zahl("select count(*) from Prognose where gid=?", {db::Wert(gid)}); }
    // Reads the flag from the table as text, "Wahr" or "Falsch". It shows what was stored, which
    // can differ from what the check box displays.
    std::string fahrplan(int32_t gid) {
        return t.text("select FahrplanGR from KGruppen where GruppenID=?", {db::Wert(gid)});
    }
};

// The constructor takes no argument: the group is handed over through the global, which therefore
// has to be set first. The caller owns the window, and letting the pointer go destroys it without
// the questions that closing asks.
std::unique_ptr<frmKGruppenDetail> oeffne(int32_t gid) {
    gGruppeZumBearbeiten = std::to_string(gid);
    auto f = std::make_unique<frmKGruppenDetail>();
    f->resize(1000, 640);
    f->show();
    return f;
}

// The bookmark of the row showing that KID.
int lesezeichenVon(const ListenSatz& s, int32_t kid) {
    // Column 0 holds the KID in both lists. A bookmark identifies the row independently of its
    // present position, which is what setzeAuswahl takes. The result is -1 when no shown row has
    // that KID, for example because a filter hides it.
    for (int z = 0; z < s.anzahl(); ++z)
        if (alsZahl(s.wert(z, 0)) == kid) return s.lesezeichen(z);
    return -1;
}
// The counterpart for setzeAktuelleZeile, which takes a position. The result holds only until the
// list is sorted, filtered or read again, so it is looked up right before use.
int zeileVon(const ListenSatz& s, int32_t kid) {
    for (int z = 0; z < s.anzahl(); ++z)
        if (alsZahl(s.wert(z, 0)) == kid) return z;
    return -1;
}

} // namespace

// Each test builds its own Bestand, installs dialoge_ through a DialogeWaechter, queues the
// answers before the action that needs them and then reads the recorded calls. The script object
// is shared by all test functions, so init empties it before each one. Locals are destroyed in
// reverse order: the window first, then the guard, then the database.
class FrmKGruppenDetailTest : public QObject {
    Q_OBJECT
    ui::SkriptDialoge dialoge_;

private slots:
    void init() { dialoge_.leere(); }
    // Runs after every test function, so an error recorded by the dialog script fails a test whose
    // own checks all passed.
    void cleanup() { QVERIFY(dialoge_.skriptFehler().empty()); }

    void oeffnen();
    void pfeile();
    void entfernenGibtDieBoxNichtFrei();
    void regelAlsTabelle();
    void ankreuzenUndSchliessen();
    void fehlschlagBeimAnkreuzenLaesstDieZeilen();
    void schliessen();
    void namenNurImGrossKleinVerschieden();
    void nameMitHochkomma();
    void bereichImMitgliedergitter();
    void gitterOhneF5UndMitEigenerLeiste();
    void aendernOeffnetDasFensterEinmal();
};

void FrmKGruppenDetailTest::oeffnen() {
    struct Fall {
        const char* name;
        int weitere; // 0: none, 1: a also in "Gruppe", 2: a also in "Fahrplan 2"
        bool gruppeF1;
        // A ticked box is locked as well. An unticked box is free only when neither a member nor a
        // double schedule membership stands in the way, so both values are listed separately.
        bool angekreuzt, frei, letzteSichtbar;
        const char* letzte;
    };
    // In the third case a is in "Fahrplan 1" and joins "Gruppe", so ticking "Gruppe" would put a
    // into two schedule groups and the box is locked. In the fourth case "Gruppe" still holds only
    // c, yet the box is locked, because a customer in two schedule groups counts as a conflict for
    // every group.
    const Fall faelle[] = {
        {"schedule group", 0, true, true, false, true, "08.01.2004"},
        {"plain group", 0, false, false, true, false, ""},
        {"member in a schedule group", 1, false, false, false, false, ""},
        {"a customer in two schedule groups", 2, false, false, false, false, ""},
    };
    for (const Fall& fall : faelle) {
        Bestand b;
        ui::DialogeWaechter w(dialoge_);
        if (fall.weitere == 1) fahrplanregel::fuegeMitgliedEin(b.g, b.a);
        if (fall.weitere == 2) fahrplanregel::fuegeMitgliedEin(b.f2, b.a);
        const int32_t gid = fall.gruppeF1 ? b.f1 : b.g;
        // The second opening has to show the same state as the first. This would fail if opening
        // or destroying the window wrote something that changes the decision about the box.
        for (int mal = 0; mal < 2; ++mal) {
            auto f = oeffne(gid);
            QVERIFY2(f->chkFahrplan()->isChecked() == fall.angekreuzt, fall.name);
            QVERIFY2(f->chkFahrplan()->isEnabled() == fall.frei, fall.name);
            QVERIFY2(f->lbllast()->isVisibleTo(f.get()) == fall.letzteSichtbar, fall.name);
            QVERIFY2(f->lbllastProgTitle()->isVisibleTo(f.get()) == fall.letzteSichtbar, fall.name);
            QCOMPARE(f->lbllast()->text(), QString(fall.letzte));
            QCOMPARE(f->auswahlAnker(), -1);
            // Opening deletes nothing.
            for (int32_t g : {b.f1, b.f2, b.g}) QCOMPARE(b.prognosen(g), 2L);
            f.reset(); // destroyed without closing: no questions
        }
    }
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    auto f = oeffne(b.g);
    QCOMPARE(f->windowTitle(), QString("Kundengruppe: Gruppe"));
    QCOMPARE(f->lblName()->text(), QString("Gruppe"));
    QCOMPARE(f->grdGruppe()->spaltenAnzahl(), 3);
    QCOMPARE(f->grdGruppe()->spaltenName(0), QString("KID"));
    QCOMPARE(f->grdKunden()->spaltenAnzahl(), 4);
    QCOMPARE(f->grdKunden()->spaltenName(1), QString("Kundennummer"));
    // Of the five customers only c is a member, so four are left to choose from and one is listed
    // as a member.
    QCOMPARE(f->rsVerfuegbar()->anzahl(), 4);
    QCOMPARE(f->rsMitglieder()->anzahl(), 1);
    QCOMPARE(f->grdKunden()->filterBoxAnzahl(), 4);
    QCOMPARE(f->grdGruppe()->filterBoxAnzahl(), 3);
}

void FrmKGruppenDetailTest::pfeile() {
    // The case table is built before any database exists, so groups and customers are named by
    // symbols here and turned into IDs for each case's own Bestand.
    enum Ziel { F1, G };
    struct Fall {
        const char* name;
        Ziel gruppe;
        // 0 is "->", which takes customers from the left grid into the group; 1 is "<-", which
        // takes members out of it. The number also decides below which grid and which list receive
        // the selection.
        int pfeil;
        std::vector<char> auswahl; // customers by letter; empty = the current row
        char aktuell;
        std::vector<char> danach;
        bool frei;
        // "%b" is replaced by the KID of b, which is known only after the case's database has been
        // filled. An empty text means that no message may appear.
        const char* meldung;
    };
    // Customer b belongs to "Fahrplan 2". Within the selection d, b, e it is passed over silently
    // and "Fahrplan 1" becomes a, d, e; as the current row alone it is refused with a message and
    // the group stays at a. A plain group takes b or a, but its box is locked from then on.
    const std::vector<Fall> faelle = {
        {"-> selection into a schedule group skips a customer of another", F1, 0, {'d', 'b', 'e'}, 'd',
         {'a', 'd', 'e'}, false, ""},
        {"-> current row into a schedule group, customer of another", F1, 0, {}, 'b', {'a'}, false,
         "Die Nummer %b ist bereits in einem anderem Fahrplan."},
        {"-> current row into a schedule group", F1, 0, {}, 'e', {'a', 'e'}, false, ""},
        {"-> selection into a plain group, one of a schedule group", G, 0, {'d', 'a'}, 'd', {'a', 'c', 'd'}, false,
         ""},
        {"-> selection into a plain group", G, 0, {'e', 'd'}, 'd', {'c', 'd', 'e'}, true, ""},
        {"-> current row into a plain group, customer of a schedule group", G, 0, {}, 'b', {'b', 'c'}, false, ""},
        {"<- selection", F1, 1, {'a'}, 'a', {}, false, ""},
        {"<- current row", G, 1, {}, 'c', {}, true, ""},
    };
    for (const Fall& fall : faelle) {
        Bestand b;
        ui::DialogeWaechter w(dialoge_);
        auto kid = [&](char c) { return std::map<char, int32_t>{{'a', b.a}, {'b', b.b}, {'c', b.c}, {'d', b.d}, {'e', b.e}}.at(c); };
        const int32_t gid = fall.gruppe == F1 ? b.f1 : b.g;
        auto f = oeffne(gid);
        ListenGitter* gitter = fall.pfeil == 0 ? f->grdKunden() : f->grdGruppe();
        ListenSatz* satz = fall.pfeil == 0 ? f->rsVerfuegbar() : f->rsMitglieder();
        std::vector<int> lz;
        for (char c : fall.auswahl) lz.push_back(lesezeichenVon(*satz, kid(c)));
        // The two setters need different things: the current row is a position, the selection a
        // list of bookmarks. With an empty selection the arrow falls back on the current row, so
        // that row is set in every case.
        gitter->setzeAktuelleZeile(zeileVon(*satz, kid(fall.aktuell)));
        gitter->setzeAuswahl(lz);
        QString meldung = QString(fall.meldung).replace("%b", QString::number(b.b));
        // The answer has to be queued before the click, because the message is shown and answered
        // while click() is still running.
        if (!meldung.isEmpty()) dialoge_.antworte(ui::Antwort::OK);
        f->pfeil(fall.pfeil)->click();
        std::vector<int32_t> soll;
        for (char c : fall.danach) soll.push_back(kid(c));
        // mitglieder() returns the KIDs in ascending order. Sorting here keeps the comparison
        // independent of the order of the letters in the table.
        std::sort(soll.begin(), soll.end());
        QVERIFY2(b.mitglieder(gid) == soll, fall.name);
        QVERIFY2(f->chkFahrplan()->isEnabled() == fall.frei, fall.name);
        const auto texte = dialoge_.meldungsTexte();
        QCOMPARE(texte.size(), meldung.isEmpty() ? size_t(0) : size_t(1));
        if (!meldung.isEmpty()) QCOMPARE(QString::fromStdString(texte[0]), meldung);
        // Both lists show the database again, without a selection.
        QCOMPARE(f->rsMitglieder()->anzahl(), static_cast<int>(soll.size()));
        // Every customer is either a member or available. After d and e have joined a there are 3
        // members, so 5 - 3 = 2 rows remain on the left.
        QCOMPARE(f->rsVerfuegbar()->anzahl(), 5 - static_cast<int>(soll.size()));
        QVERIFY(f->grdKunden()->auswahl().empty());
        QVERIFY(f->grdGruppe()->auswahl().empty());
        // init runs once for the whole function and not for each table row. Without this the next
        // case would also count the message of the case before it.
        dialoge_.leere();
    }
}

// The lock works in one direction while a window is open: adding a customer of a schedule group
// sets it, and removing that customer does not lift it, even though the database no longer holds a
// conflict. Only a new window decides again from the database.
void FrmKGruppenDetailTest::entfernenGibtDieBoxNichtFrei() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    {
        // The inner block destroys this window before the next one opens. It is not closed, so the
        // question about a group with a single member does not come up.
        auto f = oeffne(b.g);
        f->grdKunden()->setzeAktuelleZeile(zeileVon(*f->rsVerfuegbar(), b.a));
        f->pfeil(0)->click();
        QVERIFY(!f->chkFahrplan()->isEnabled());
        f->grdGruppe()->setzeAktuelleZeile(zeileVon(*f->rsMitglieder(), b.a));
        f->pfeil(1)->click();
        QCOMPARE(b.mitglieder(b.g), std::vector<int32_t>{b.c});
        QVERIFY(!f->chkFahrplan()->isEnabled());
    }
    // The next opening decides anew.
    auto f = oeffne(b.g);
    QVERIFY(f->chkFahrplan()->isEnabled());
    // An empty list: the arrow does nothing.
    f->grdGruppe()->setzeAktuelleZeile(0);
    // This click removes c, the only member, without a question; the question about an empty group
    // belongs to closing. The click after it meets an empty list and must change nothing.
    f->pfeil(1)->click();
    QVERIFY(b.mitglieder(b.g).empty());
    f->pfeil(1)->click();
    QVERIFY(b.mitglieder(b.g).empty());
    QVERIFY(dialoge_.aufrufe().empty());
}

// Checks the rule functions directly, without a window. The table pairs what the list says about
// the customer with whether that customer may join the given group.
void FrmKGruppenDetailTest::regelAlsTabelle() {
    Bestand b;
    // a in Fahrplan 1, b in Fahrplan 2, c in Gruppe; x2 is an empty schedule group.
    const int32_t x2 = b.t.gruppe("Leerer Fahrplan", {}, true);
    using namespace fahrplanregel;
    // The list holds customers who are in a schedule group, here a and b. c is only in a plain
    // group and x2 has no members, so neither adds an entry and the size is 2.
    const FahrplanListe liste = leseFahrplanListe();
    QCOMPARE(liste.zeilen().size(), size_t(2));
    struct Fall {
        int32_t kid, gruppe;
        bool inListe, darf;
    };
    // Being in the list does not forbid joining by itself: a may join its own group f1 and the
    // plain group g, but not f2 or x2. The unknown group 999 does not count as a schedule group,
    // as istFahrplanGruppe shows below, and joining it is not refused.
    const Fall faelle[] = {
        {b.a, b.f1, true, true},  // already its own group
        {b.a, b.f2, true, false}, // in another schedule group
        {b.a, x2, true, false},
        {b.a, b.g, true, true},   // a plain group takes anyone
        {b.c, b.f1, false, true},
        {b.d, x2, false, true},
        {b.d, 999, false, true},  // no such group
    };
    for (const Fall& f : faelle) {
        QCOMPARE(liste.enthaelt(f.kid), f.inListe);
        QCOMPARE(darfBeitreten(f.kid, f.gruppe), f.darf);
    }
    QVERIFY(istFahrplanGruppe(b.f1));
    QVERIFY(!istFahrplanGruppe(b.g));
    QVERIFY(!istFahrplanGruppe(999));
    QCOMPARE(zaehleMitglieder(b.f1), 1L);
    QCOMPARE(zaehleMitglieder(x2), 0L);

    // Conflicts: none; a member of the plain group in a schedule group; a
    // customer in two schedule groups (seen from every group).
    QVERIFY(fahrplanKonflikte(b.g).empty());
    // a is now in f1 and g. Seen from g this is a conflict with the count 2, because flagging g
    // would make both memberships schedule groups. Seen from f2 there is none, since its member b
    // is in no other group.
    fuegeMitgliedEin(b.g, b.a);
    auto k = fahrplanKonflikte(b.g);
    QCOMPARE(k.size(), size_t(1));
    QCOMPARE(k[0].kunde, b.a);
    QCOMPARE(k[0].anzahl, 2L);
    QVERIFY(fahrplanKonflikte(b.f2).empty());
    entferneMitglied(b.g, b.a);
    QVERIFY(fahrplanKonflikte(b.g).empty());
    fuegeMitgliedEin(b.f2, b.a);
    // a is now in f1 and f2, both flagged already. Even g, whose only member c is not involved,
    // reports this conflict, so no further group can be ticked until it is resolved.
    for (int32_t g : {b.f1, b.f2, b.g}) QCOMPARE(fahrplanKonflikte(g).size(), size_t(1));
}

void FrmKGruppenDetailTest::ankreuzenUndSchliessen() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    auto f = oeffne(b.g);
    QVERIFY(f->chkFahrplan()->isEnabled());
    QVERIFY(!f->lbllast()->isVisibleTo(f.get()));
    f->chkFahrplan()->click();
    QVERIFY(f->chkFahrplan()->isChecked());
    QVERIFY(!f->chkFahrplan()->isEnabled());
    QVERIFY(f->lbllast()->isVisibleTo(f.get()));
    QVERIFY(f->lbllastProgTitle()->isVisibleTo(f.get()));
    QCOMPARE(f->lbllast()->text(), QString());
    // The rows and the flag together, at once.
    QCOMPARE(b.prognosen(b.g), 0L);
    QCOMPARE(b.fahrplan(b.g), std::string("Wahr"));
    QCOMPARE(b.prognosen(b.f1), 2L);
    // Now "->" skips a customer of another schedule group.
    f->grdKunden()->setzeAuswahl({lesezeichenVon(*f->rsVerfuegbar(), b.a), lesezeichenVon(*f->rsVerfuegbar(), b.d)});
    f->pfeil(0)->click();
    // g was an ordinary group until the tick. Now the rule for schedule groups applies to it at
    // once: a is in "Fahrplan 1" and is left out, d is in no group and joins c.
    QCOMPARE(b.mitglieder(b.g), (std::vector<int32_t>{b.c, b.d}));
    QVERIFY(f->chkFahrplan()->isChecked());
    // Two members: no question; closing writes the flag.
    gDBVerbindung.execute("update KGruppen set FahrplanGR=False where GruppenID=?", {db::Wert(b.g)});
    // The flag was set to False in the table while the box stayed ticked, so the "Wahr" found
    // afterwards can only come from closing. With the two members c and d the window closes
    // without asking.
    QVERIFY(f->close());
    QVERIFY(dialoge_.aufrufe().empty());
    QCOMPARE(b.fahrplan(b.g), std::string("Wahr"));
}

void FrmKGruppenDetailTest::fehlschlagBeimAnkreuzenLaesstDieZeilen() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    auto f = oeffne(b.g);
    // The trigger makes each update on KGruppen fail, so the flag cannot be written. The forecast
    // rows must then still be there as well: had their deletion been kept, an unflagged group
    // would have lost its rows.
    gDBVerbindung.execute("create trigger kein_update before update on KGruppen begin select raise(abort, 'gesperrt'); end");
    dialoge_.antworte(ui::Antwort::OK);
    f->chkFahrplan()->click();
    QCOMPARE(b.prognosen(b.g), 2L);
    QCOMPARE(b.fahrplan(b.g), std::string("Falsch"));
    QCOMPARE(dialoge_.meldungsTexte().size(), size_t(1));
    QVERIFY(QString::fromStdString(dialoge_.meldungsTexte()[0]).contains("="));
    // Nothing changed: the box can be ticked again.
    QVERIFY(!f->chkFahrplan()->isChecked());
    QVERIFY(f->chkFahrplan()->isEnabled());
    QVERIFY(!f->lbllast()->isVisibleTo(f.get()));
    gDBVerbindung.execute("drop trigger kein_update");
    // The same click on the same window succeeds once the trigger is gone. The failed attempt must
    // therefore leave neither a lock nor an open transaction that would block this one.
    f->chkFahrplan()->click();
    QCOMPARE(b.prognosen(b.g), 0L);
    QCOMPARE(b.fahrplan(b.g), std::string("Wahr"));
    dialoge_.leere();
    // c is the only member, so closing asks whether a group with one customer is wanted. Yes lets
    // close() return true.
    dialoge_.antworte(ui::Antwort::Ja);
    QVERIFY(f->close());
}

void FrmKGruppenDetailTest::schliessen() {
    struct Fall {
        const char* name;
        int mitglieder;
        bool ankreuzen;
        bool filterLeer; // the members grid filtered to no row
        ui::Antwort antwort; // OK = no question expected
        const char* frage;
        // The two questions give Yes a different meaning. For an empty group it deletes the group,
        // for a single member it keeps the group; in both cases the window closes. No leaves the
        // window open and the group in place. So the group is gone in one case only, "empty, Yes".
        bool offen, gruppeDa;
        const char* kennung;
    };
    const char* leer = "Diese Gruppe ist Leer!\r\nSoll sie gelöscht werden?";
    const char* einer = "Wollen Sie wirklich eine Gruppe mit nur einem Kunden haben?";
    const Fall faelle[] = {
        {"empty, Yes", 0, false, false, ui::Antwort::Ja, leer, false, false, ""},
        {"empty, No", 0, false, false, ui::Antwort::Nein, leer, true, true, "Falsch"},
        {"empty and ticked, No: the flag is written", 0, true, false, ui::Antwort::Nein, leer, true, true, "Wahr"},
        {"one, Yes", 1, false, false, ui::Antwort::Ja, einer, false, true, "Falsch"},
        {"one, No", 1, true, false, ui::Antwort::Nein, einer, true, true, "Wahr"},
        {"two", 2, false, false, ui::Antwort::OK, "", false, true, "Falsch"},
        {"two, filtered to none", 2, false, true, ui::Antwort::OK, "", false, true, "Falsch"},
    };
    for (const Fall& fall : faelle) {
        Bestand b;
        ui::DialogeWaechter w(dialoge_);
        const int32_t gid = b.t.gruppe("Neu", {});
        // d and e are in no schedule group, so the box stays free and the cases that tick it can
        // do so.
        for (int i = 0; i < fall.mitglieder; ++i) fahrplanregel::fuegeMitgliedEin(gid, i == 0 ? b.d : b.e);
        b.t.prognose(0, gid, 46000);
        // From here the window owns itself through WA_DeleteOnClose, and the QPointer turns null
        // when it is deleted. That is how the checks below tell a closed window from one that
        // stayed open.
        QPointer<frmKGruppenDetail> f = oeffne(gid).release();
        f->setAttribute(Qt::WA_DeleteOnClose);
        if (fall.ankreuzen) f->chkFahrplan()->click();
        if (fall.filterLeer) {
            // No member has this first filter text, so the shown list is empty while the group
            // still has two members. Closing must count the members in the database; going by the
            // list, it would ask to delete the group.
            f->grdGruppe()->filterBox(1)->setEditText("kein solcher Name");
            f->grdGruppe()->setzeFilterAn(true);
            QCOMPARE(f->rsMitglieder()->anzahl(), 0);
        }
        if (fall.antwort != ui::Antwort::OK) dialoge_.antworte(fall.antwort);
        f->cmdClose()->click();
        const auto texte = dialoge_.meldungsTexte();
        if (fall.antwort == ui::Antwort::OK) {
            QVERIFY2(texte.empty(), fall.name);
        } else {
            QCOMPARE(texte.size(), size_t(1));
            QCOMPARE(QString::fromStdString(texte[0]), QString::fromUtf8(fall.frage));
            QVERIFY(dialoge_.aufrufe()[0].knoepfe == ui::Knoepfe::JaNein);
            QVERIFY(dialoge_.aufrufe()[0].symbol == ui::Symbol::Frage);
        }
        // Deletion after closing may need the event loop, so an expected closing is waited for. A
        // window expected to stay open has to be there at once and is not waited for.
        QVERIFY2(!f.isNull() == fall.offen || (!fall.offen && QTest::qWaitFor([&] { return f.isNull(); })),
                 fall.name);
        if (fall.offen) QVERIFY2(f->isVisible(), fall.name);
        QVERIFY2((b.t.zahl("select count(*) from KGruppen where GruppenID=?", {db::Wert(gid)}) == 1) == fall.gruppeDa,
                 fall.name);
        // One forecast row was stored for the group. It survives only if the group survives and
        // was not ticked, since both ticking and deleting the group remove it.
        QCOMPARE(b.prognosen(gid), fall.gruppeDa && !fall.ankreuzen ? 1L : 0L);
        if (fall.gruppeDa) QCOMPARE(b.fahrplan(gid), std::string(fall.kennung));
        // The other groups keep everything.
        for (int32_t g : {b.f1, b.f2, b.g}) QCOMPARE(b.prognosen(g), 2L);
        // A window that stayed open has had no owner since release(), so it is deleted here, while
        // the database of this case still exists.
        if (f) {
            f->setAttribute(Qt::WA_DeleteOnClose, false);
            delete f.data();
        }
        dialoge_.leere();
    }
}

void FrmKGruppenDetailTest::namenNurImGrossKleinVerschieden() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    // The two names are equal when case is ignored. Flagging and deleting must therefore go by
    // GruppenID; a comparison by name that ignores case would hit both groups. The forecast row
    // belongs to the group that must stay untouched.
    const int32_t klein = b.t.gruppe("leere", {});
    const int32_t gross = b.t.gruppe("LEERE", {});
    b.t.prognose(0, klein, 46000);
    {
        // Ticked and kept: only this group is flagged.
        auto f = oeffne(gross);
        f->chkFahrplan()->click();
        dialoge_.antworte(ui::Antwort::Nein);
        // close() returns false when the window refuses to close. The same window can then be
        // closed again, and it asks the question anew.
        QVERIFY(!f->close());
        QCOMPARE(b.fahrplan(gross), std::string("Wahr"));
        QCOMPARE(b.fahrplan(klein), std::string("Falsch"));
        // Deleted: only this group goes.
        dialoge_.antworte(ui::Antwort::Ja);
        QVERIFY(f->close());
    }
    QCOMPARE(b.t.zahl("select count(*) from KGruppen where GruppenID=?", {db::Wert(gross)}), 0L);
    QCOMPARE(b.fahrplan(klein), std::string("Falsch"));
    QCOMPARE(b.prognosen(klein), 1L);
}

// An apostrophe would end a quoted text in a statement, so ticking, keeping and deleting are all
// run once with such a name.
void FrmKGruppenDetailTest::nameMitHochkomma() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    const int32_t gid = b.t.gruppe("O'Neil's", {});
    auto f = oeffne(gid);
    QCOMPARE(f->windowTitle(), QString("Kundengruppe: O'Neil's"));
    f->chkFahrplan()->click();
    dialoge_.antworte(ui::Antwort::Nein);
    QVERIFY(!f->close());
    QCOMPARE(b.fahrplan(gid), std::string("Wahr"));
    dialoge_.antworte(ui::Antwort::Ja);
    QVERIFY(f->close());
    QCOMPARE(b.t.zahl("select count(*) from KGruppen where GruppenID=?", {db::Wert(gid)}), 0L);
}

void FrmKGruppenDetailTest::bereichImMitgliedergitter() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    // Members whose first names run against their KIDs.
    std::vector<int32_t> kids;
    // The KIDs rise from e5 to a1 while the first names fall. Sorting by first name thus reverses
    // these five rows, and a range taken by KID would differ from one taken by the rows as shown.
    for (const char* n : {"e5", "d4", "c3", "b2", "a1"}) kids.push_back(b.t.kunde(n));
    for (int32_t k : kids) fahrplanregel::fuegeMitgliedEin(b.g, k);
    auto f = oeffne(b.g);
    ListenGitter* g = f->grdGruppe();
    ListenSatz* s = f->rsMitglieder();
    QCOMPARE(s->anzahl(), 6);
    auto zeilen = [&] {
        std::vector<int> z;
        for (int lz : g->auswahl()) z.push_back(s->zeileVon(lz));
        std::sort(z.begin(), z.end());
        return z;
    };
    g->klickeZeilenwaehler(1, Qt::NoModifier);
    QCOMPARE(f->auswahlAnker(), -1);
    g->klickeZeilenwaehler(4, Qt::ShiftModifier);
    QCOMPARE(f->auswahlAnker(), 1); // the row that was current
    QCOMPARE(zeilen(), (std::vector<int>{1, 2, 3, 4}));
    // Backwards from the current row; the earlier range is replaced.
    g->klickeZeilenwaehler(2, Qt::ShiftModifier);
    // The Shift click on row 4 had made that row current, so the new range runs from 4 back to 2.
    // Row 1, the start of the earlier range, drops out.
    QCOMPARE(zeilen(), (std::vector<int>{2, 3, 4}));
    // Ctrl+Shift: no range.
    g->klickeZeilenwaehler(0, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f->auswahlAnker(), -1);
    // The three rows 2, 3 and 4 stay selected and row 0 joins them. Ctrl wins over Shift here, and
    // the anchor is reset.
    QCOMPARE(g->auswahl().size(), size_t(4));

    // Sorted by the first name, the range follows the rows as shown.
    g->sortiereNach(2);
    g->klickeZeilenwaehler(0, Qt::NoModifier);
    g->klickeZeilenwaehler(2, Qt::ShiftModifier);
    QCOMPARE(zeilen(), (std::vector<int>{0, 1, 2}));
    std::vector<std::string> vornamen;
    for (int z : zeilen()) vornamen.push_back(alsText(s->wert(z, 2)));
    // In order of first names the rows read a1, b2, c, c3, d4, e5, where c is the member g had
    // from the start. Rows 0 to 2 are therefore a1, b2 and c.
    QCOMPARE(vornamen, (std::vector<std::string>{"a1", "b2", "c"}));

    // The customers' grid keeps the bookmark rule, with the one shared anchor.
    ListenGitter* k = f->grdKunden();
    k->sortiereNach(3);
    k->klickeZeilenwaehler(0, Qt::NoModifier);
    const int erstes = k->auswahl().front();
    k->klickeZeilenwaehler(2, Qt::ShiftModifier);
    QCOMPARE(f->auswahlAnker(), erstes);
    std::vector<int> lz = k->auswahl();
    std::sort(lz.begin(), lz.end());
    const int b2 = k->satz()->lesezeichen(2);
    std::vector<int> soll;
    // In this grid the range covers the bookmarks between anchor and clicked row, wherever those
    // rows are shown. With an anchor of 3 and a clicked bookmark of 1 it would be 1, 2, 3, which
    // need not be neighbours on the screen.
    for (int i = std::min(erstes, b2); i <= std::max(erstes, b2); ++i) soll.push_back(i);
    QCOMPARE(lz, soll);
}

void FrmKGruppenDetailTest::gitterOhneF5UndMitEigenerLeiste() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    auto f = oeffne(b.g);
    // findChild returns null when no child has that type and object name, so renaming one of these
    // widgets fails here. Each grid has its own pane, switch and boxes.
    QVERIFY(f->findChild<QWidget*>("picFilterPane"));
    QVERIFY(f->findChild<QWidget*>("picGruppenFilter"));
    QVERIFY(f->findChild<QToolButton*>("chkFilterIt"));
    QVERIFY(f->findChild<QToolButton*>("ChkFilterItG"));
    QVERIFY(f->findChild<QComboBox*>("cmbFilterG2"));
    QVERIFY(f->findChild<QComboBox*>("cmbFilter3"));
    // F5 re-reads nothing: a customer added meanwhile stays unseen.
    b.t.kunde("neu");
    QTest::keyClick(f->grdKunden()->tabelle(), Qt::Key_F5);
    QCOMPARE(f->rsVerfuegbar()->anzahl(), 4);
    // The filter of the left grid leaves the right one alone.
    f->grdKunden()->filterBox(1)->setEditText("K-d");
    f->grdKunden()->setzeFilterAn(true);
    // The filter looks at the column Kundennummer, and of the four available customers only d
    // matches "K-d".
    QCOMPARE(f->rsVerfuegbar()->anzahl(), 1);
    QCOMPARE(f->rsMitglieder()->anzahl(), 1);
    // A header click sorts.
    f->grdKunden()->setzeFilterAn(false);
    f->grdKunden()->kopfKlick(2);
    QCOMPARE(f->rsVerfuegbar()->sortierung(), 2);
    // Switching the filter off brings back the four rows read at opening. The customer added above
    // is still missing, so neither filtering nor sorting reads the database again.
    QCOMPARE(f->rsVerfuegbar()->anzahl(), 4);
}

void FrmKGruppenDetailTest::aendernOeffnetDasFensterEinmal() {
    Bestand b;
    ui::DialogeWaechter w(dialoge_);
    gListeZeigtGruppen = true;
    frmKunden liste;
    QVERIFY(liste.gruppenModus());
    QCOMPARE(liste.knopf(2)->text(), QString("Ändern"));
    QVERIFY(liste.knopf(2)->isEnabled());
    // The row is searched by GruppenID because the order of the list is not the order of creation.
    // -1 would mean that the group is not listed.
    int zeile = -1;
    for (int z = 0; z < liste.gitter()->zeilenAnzahl(); ++z)
        if (alsZahl(liste.rsListe()->wert(z, 0)) == b.f2) zeile = z;
    liste.gitter()->setzeAktuelleZeile(zeile);
    liste.knopf(2)->click();
    QPointer<frmKGruppenDetail> f = offeneKGruppenDetail();
    QVERIFY(f);
    QCOMPARE(f->gruppenID(), b.f2);
    // A second request brings the same window, still on its group.
    gGruppeZumBearbeiten = std::to_string(b.g);
    // The global now names g, but the open window keeps the group it was built with. Otherwise a
    // window showing "Fahrplan 2" would write to another group.
    QCOMPARE(zeigeKGruppenDetail(), f.data());
    QCOMPARE(f->gruppenID(), b.f2);
    dialoge_.antworte(ui::Antwort::Ja); // one member
    QVERIFY(f->close());
    // The window is deleted only once the event loop runs, so the check is repeated for a while
    // instead of being made once.
    QTRY_VERIFY(f.isNull());
}

QTEST_MAIN(FrmKGruppenDetailTest)
#include "FrmKGruppenDetailTest.moc"
