#include "engine/LaufDaten.h"

#include "data/Datenbankarbeit.h"
#include "engine/Prognoselauf.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/SqlText.h"

#include <cmath>

namespace tembra::lauf {

int32_t anzahl(const IDListe& liste) {
    if (liste.empty()) return 0;
    int32_t n = liste[0];
    int32_t hoechstens = static_cast<int32_t>(liste.size()) - 1;
    if (n > hoechstens) n = hoechstens;
    return n < 0 ? 0 : n;
}

std::string gibGruppenFeld(const std::string& feld, int32_t gruppenID) {
    return Datenbankarbeit::gibGruppenFeld(feld, gruppenID);
}

bool istFahrplanGruppe(int32_t gruppenID) {
    try {
        db::Recordset rs(gDBVerbindung, "select FahrplanGR from KGruppen where GruppenID=?", {db::Wert(gruppenID)});
        if (rs.eof() || rs.isNull(0)) return false;
        return rs.field(0).alsBool();
    } catch (...) {
        return false;
    }
}

IDListe leseGruppenMitglieder(int32_t gruppenID) {
    IDListe liste;
    Datenbankarbeit::leseGruppenMitglieder(gruppenID, liste);
    if (liste.empty()) liste.push_back(0);
    return liste;
}

double schreibeVerlauf(const IDListe& kunden, int32_t gruppenID, double first, double last) {
    return Datenbankarbeit::schreibeVerlauf(kunden, gruppenID, first, last);
}

void schreibeEndeCode(double schluessel, int code) {
    gDBVerbindung.execute("update Verlauf set QuitCode=" + std::to_string(code) + " where datum=" + Datenbankarbeit::laufSchluesselText(schluessel));
}

void leseGruppenTagessummen(Prognoselauf& lauf, int32_t gruppenID, double tag, std::array<float, 97>& werte) {
    // The sums the run formed while it wrote the day, where its rows are the
    // day's; else from the stored rows.
    Datenbankarbeit::Tagessummen summen;
    if (lauf.speicher().tagessummenDesLaufs(gruppenID, std::floor(tag), summen)) {
        Datenbankarbeit::uebernimmGruppenTagessummen(summen, std::span<float>(werte.data(), 96));
        return;
    }
    Datenbankarbeit::leseGruppenTagessummen(gruppenID, std::floor(tag), std::span<float>(werte.data(), 96));
}

} // namespace tembra::lauf
