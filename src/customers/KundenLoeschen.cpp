/*
 * Deletes a customer or a customer group together with the rows that depend on it in Prognose and
 * KGruppenLs. Both public functions open a transaction first and commit as their last statement,
 * so the deletes belong together. KGruppenLs links customers to groups and decides what else goes,
 * which is why it is always queried before its rows are removed.
 */
#include "customers/KundenLoeschen.h"

#include "data/Datenbankarbeit.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"

#include <vector>

namespace tembra {

namespace {

long mitgliedschaften(int32_t KID) {
    db::Recordset rs(gDBVerbindung, "select count(*) from KGruppenLs where Kunde=?", {db::Wert(KID)});
    return rs.eof() ? 0 : rs.field(0).alsLong();
}

long gruppenGroesse(int32_t gruppe) {
    db::Recordset rs(gDBVerbindung, "select count(*) from KGruppenLs where Gruppe=?", {db::Wert(gruppe)});
    return rs.eof() ? 0 : rs.field(0).alsLong();
}

// The customers whose only group is GruppenID, with their forecast rows
// (their membership rows stay for the group's own delete).
void loescheKundenNurInGruppe(int32_t GruppenID) {
    // For id 0 no customer is touched; the caller still runs its own deletes with that id.
    if (GruppenID == 0) return;
    db::Recordset ls(gDBVerbindung, "select Kunde from KGruppenLs where Gruppe=?", {db::Wert(GruppenID)});
    // The ids are gathered first and the deletes start only once the cursor has been read to its
    // end.
    std::vector<int32_t> nurHier;
    for (; !ls.eof(); ls.moveNext()) {
        const int32_t kid = ls.field(0).alsLong();
        if (mitgliedschaften(kid) == 1) nurHier.push_back(kid);
    }
    for (int32_t kid : nurHier) {
        gDBVerbindung.execute("delete from Prognose where kid=?", {db::Wert(kid)});
        gDBVerbindung.execute("delete from Kunden where KID=?", {db::Wert(kid)});
    }
}

} // namespace

void loescheGruppe(int32_t GruppenID, bool mitKunden) {
    db::Transaktion t(gDBVerbindung);
    // Must come before the membership delete below: the customers are found through those rows. A
    // customer in groups 3 and 5 counts 2 memberships and survives the deletion of group 3.
    if (mitKunden) loescheKundenNurInGruppe(GruppenID);
    gDBVerbindung.execute("delete from KGruppenLs where Gruppe=?", {db::Wert(GruppenID)});
    gDBVerbindung.execute("delete from KGruppen where GruppenID=?", {db::Wert(GruppenID)});
    gDBVerbindung.execute("delete from Prognose where gid=?", {db::Wert(GruppenID)});
    t.commit();
}

void loescheKunde(int32_t KID) {
    db::Transaktion t(gDBVerbindung);
    db::Recordset gruppen(gDBVerbindung, "select Gruppe from KGruppenLs where Kunde=?", {db::Wert(KID)});
    for (; !gruppen.eof(); gruppen.moveNext()) {
        const int32_t g = gruppen.field(0).alsLong();
        // This customer is the group's only member: the group goes with it.
        if (gruppenGroesse(g) == 1)
            gDBVerbindung.execute("delete from KGruppen where GruppenID=?", {db::Wert(g)});
    }
    gDBVerbindung.execute("delete from Prognose where kid=?", {db::Wert(KID)});
    gDBVerbindung.execute("delete from KGruppenLs where Kunde=?", {db::Wert(KID)});
    gDBVerbindung.execute("delete from Kunden where KID=?", {db::Wert(KID)});
    t.commit();
}

} // namespace tembra
