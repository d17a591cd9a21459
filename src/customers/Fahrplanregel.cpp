/*
 * Keeps the rule that a customer belongs to at most one group flagged with FahrplanGR, working on
 * the tables KGruppen and KGruppenLs through the shared connection gDBVerbindung. The checks and
 * the writes are separate: darfBeitreten and fahrplanKonflikte only answer, while the functions
 * that add a member or set the flag test nothing. A caller therefore has to ask first and write
 * afterwards.
 */
#include "customers/Fahrplanregel.h"

#include "data/Datenbankarbeit.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

#include <algorithm>

namespace tembra::fahrplanregel {

using db::Recordset;
using db::Wert;

bool FahrplanListe::enthaelt(int32_t kid) const {
    return std::any_of(zeilen_.begin(), zeilen_.end(), [kid](const FahrplanMitgliedschaft& m) { return m.kunde == kid; });
}

// Leaves out the given group, so that being in it already is no conflict. A customer who is only
// in group 3 gives false for group 3 and true for group 4.
bool FahrplanListe::enthaeltAusser(int32_t kid, int32_t gruppe) const {
    return std::any_of(zeilen_.begin(), zeilen_.end(),
                       [kid, gruppe](const FahrplanMitgliedschaft& m) { return m.kunde == kid && m.gruppe != gruppe; });
}

// Holds one entry per membership, so a customer in two flagged groups appears twice.
FahrplanListe leseFahrplanListe() {
    Recordset r(gDBVerbindung,
                "select KGruppenLs.Kunde, KGruppen.GruppenID, KGruppen.FahrplanGR from KGruppenLs inner join KGruppen "
                "on KGruppenLs.Gruppe = KGruppen.GruppenID where KGruppen.FahrplanGR = ?",
                {Wert(true)});
    std::vector<FahrplanMitgliedschaft> zeilen;
    for (; !r.eof(); r.moveNext())
        zeilen.push_back({static_cast<int32_t>(r.field(0).alsLong()), static_cast<int32_t>(r.field(1).alsLong())});
    return FahrplanListe(std::move(zeilen));
}

// Counts memberships as if the given group were flagged already. With group 3 flagged and 5 not, a
// customer in both has count 2 and is returned for group 5; one only in 5 has count 1 and is not.
// If the group is flagged already, the second condition adds nothing.
std::vector<FahrplanKonflikt> fahrplanKonflikte(int32_t gruppe) {
    Recordset r(gDBVerbindung,
                "select KGruppenLs.Kunde, count(KGruppenLs.Kunde) as Anzahl from KGruppenLs inner join KGruppen "
                "on KGruppenLs.Gruppe = KGruppen.GruppenID "
                "where KGruppen.FahrplanGR = ? or (KGruppenLs.Gruppe = ? and KGruppen.FahrplanGR = ?) "
                "group by KGruppenLs.Kunde having count(KGruppenLs.Kunde) > 1",
                {Wert(true), Wert(gruppe), Wert(false)});
    std::vector<FahrplanKonflikt> v;
    for (; !r.eof(); r.moveNext())
        v.push_back({static_cast<int32_t>(r.field(0).alsLong()), static_cast<long>(r.field(1).alsLong())});
    return v;
}

bool istFahrplanGruppe(int32_t gruppe) {
    Wert w = gDBVerbindung.skalar("select FahrplanGR from KGruppen where GruppenID = ?", {Wert(gruppe)});
    // A null result counts as not flagged.
    return !w.istNull() && w.alsBool();
}

bool darfBeitreten(int32_t kid, int32_t gruppe) {
    // A group without the flag takes any customer, so the list is not read.
    if (!istFahrplanGruppe(gruppe)) return true;
    return !leseFahrplanListe().enthaeltAusser(kid, gruppe);
}

long zaehleMitglieder(int32_t gruppe) {
    Wert w = gDBVerbindung.skalar("select count(*) from KGruppenLs where Gruppe = ?", {Wert(gruppe)});
    return w.istNull() ? 0 : static_cast<long>(w.alsLong());
}

void fuegeMitgliedEin(int32_t gruppe, int32_t kid) {
    // The values go in by position, so the table's columns must stay in the order group, customer.
    gDBVerbindung.execute("insert into KGruppenLs values (?, ?)", {Wert(gruppe), Wert(kid)});
}

void entferneMitglied(int32_t gruppe, int32_t kid) {
    gDBVerbindung.execute("delete from KGruppenLs where Gruppe = ? and Kunde = ?", {Wert(gruppe), Wert(kid)});
}

// The group's forecast rows are deleted and the flag is set under one commit.
void macheFahrplanrelevant(int32_t gruppe) {
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.execute("delete from Prognose where Gid = ?", {Wert(gruppe)});
    schreibeFahrplanKennung(gruppe, true);
    t.commit();
}

// Changes the flag alone and leaves the forecast rows; macheFahrplanrelevant calls it inside its
// own transaction.
void schreibeFahrplanKennung(int32_t gruppe, bool fahrplan) {
    gDBVerbindung.execute("update KGruppen set FahrplanGR = ? where GruppenID = ?", {Wert(fahrplan), Wert(gruppe)});
}

void loescheGruppe(int32_t gruppe) {
    db::Transaktion t(gDBVerbindung);
    gDBVerbindung.execute("delete from KGruppen where GruppenID = ?", {Wert(gruppe)});
    gDBVerbindung.execute("delete from Prognose where gid = ?", {Wert(gruppe)});
    t.commit();
}

} // namespace tembra::fahrplanregel
