#pragma once
// Copies of customers and groups, a new group of given customers and a
// column set for every member of a group (procedures of the database
// module, kept with the customer subsystem).
// All work goes through gDBVerbindung with bound values; every copy and
// every new group is one transaction, so a failure leaves nothing half
// done. None refreshes a list window. Refusals show their message through
// the dialog seam and change nothing; database errors reach the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tembra {

namespace db {
class Recordset;
class Wert;
}

// Adds a copy of customer KID: every column but the key, the first name
// prefixed with "ZZ", the rework note left empty when the source's is
// empty. With a recordset, its current row is copied (KID must only be
// positive); a weather reference, when given, becomes the copy's
// Wetterbezug. Returns the new KID, 0 when nothing was copied.
int32_t kopiereKunde(int32_t KID, const db::Recordset* quelle = nullptr,
                     std::optional<int32_t> wetterbezug = std::nullopt);

// Adds a copy of the group under the first free name "Kopie von N",
// "Kopie(2) von N", "Kopie(3) von N", ... (N = the first 30 characters of
// the group's name) and asks whether the customers are copied too: Yes
// gives copies of the members as the new group's members, No the same
// members. Returns the new group's GruppenID, 0 when nothing was copied.
int32_t kopiereKundengruppe(int32_t GruppenID);

// Creates the group `GruppenName` (unchanged) with the customers of the
// IDListe KIDs (element 0 = count, elements 1..n = KIDs); refused with a
// message when a group of that name exists in any letter case. Returns
// the new GruppenID, 0 when refused.
int32_t legeKundengruppeAn(const std::string& GruppenName, const std::vector<int32_t>& KIDs);

// Sets one column of every member of the group, in one transaction. The
// value is converted once by the column's rules, before anything is
// written; a new load model or location gives each member's weather table
// the columns its model needs.
void setzeSpalteFuerGruppe(int32_t GruppenID, const std::string& spalte, const db::Wert& wert);

// The name the next copy of a group named N gets (N already cut).
std::string naechsterKopieName(const std::string& N);
// Whether a group of that name exists, without regard to letter case.
bool gruppenNameVergeben(const std::string& name);

} // namespace tembra
