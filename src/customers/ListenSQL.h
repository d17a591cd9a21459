#pragma once
// The SQL texts of the customer list and the group list. Windows format
// and read their columns by position, so the column order is binding:
// customer list 0 KID ... 10 AnlagenLeistung ... 14 Jahresheizenergiebedarf
// ... 18 Überarbeiten, 19 ÜberarbeitenInfo; group list 0 GruppenID, 1 Name,
// 2 Beschreibung, 3 Fahrplanrelevant, 4 LetztePrognose.
#include <string>

namespace tembra {

// "KundenListe" gives the customer list, "KGruppenListe" the group list
// (both compared case-sensitively), anything else "ERROR". The main
// window's gibSQLCode answers with these texts.
std::string gibListenSQL(const std::string& zielObjekt);

} // namespace tembra
