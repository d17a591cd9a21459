#include "weather/UmgebungsdatenImport.h"

#include "data/Datenbankarbeit.h"
#include "data/TextKontrollieren.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/DbFehler.h"
#include "platform/db/Recordset.h"
#include "platform/db/Verbindung.h"
#include "platform/ui/Dialoge.h"
#include "platform/ui/LangerVorgang.h"
#include "results/Ergebniszustand.h"
#include "weather/UmgebungsdatenEingabe.h"
#include "weather/UmgebungsdatenOrte.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace tembra {

namespace {

const char* const kTextKeinOrt = "Keinen Wetterbezugsort zu dieser Datei gefunden.\r\nImport abgebrochen!";

// The last n characters (not bytes) of a UTF-8 text cut off; "" when it
// has no more than n.
std::string ohneLetzteZeichen(const std::string& text, size_t n) {
    std::vector<size_t> anfaenge;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) anfaenge.push_back(i);
    if (anfaenge.size() <= n) return {};
    return text.substr(0, anfaenge[anfaenge.size() - n]);
}

// Imports into the location the file title names (its last five characters,
// ".xlsx", cut off), or tells that none fits.
void importiereNachTitel(const std::string& pfad, const std::string& titel) {
    const std::string name = ohneLetzteZeichen(titel, 5);
    std::optional<std::string> ort;
    if (!name.empty()) ort = Umgebungsdaten::findeOrt(name);
    if (ort) Import_Data::importiereUmgebungsdaten(pfad, *ort);
    else ui::meldung(kTextKeinOrt, ui::Knoepfe::OK, ui::Symbol::Information);
}

void bereiteDialogVor(const std::string& dateiName) {
    ui::CommonDialog& cd = ui::commonDialog();
    cd.Filter = "Excel-Arbeitsmappe (*.xlsx)|*.xlsx";
    cd.InitDir = programmOrdner();
    cd.FileName = dateiName;
    cd.Flags = ui::DateiFlags::HideReadOnly | ui::DateiFlags::FileMustExist;
}

} // namespace

namespace Umgebungsdaten {

std::optional<double> alsTag(const xl::Wert& w) {
    // A text reads as the date box of the editor reads it.
    if (w.istZahl()) return tagImDatumsbereich(w.zahl());
    if (w.istText()) return tagDerDatumsbox(w.text());
    return std::nullopt;
}

bool liestSichAlsDatum(const xl::Wert& w) { return alsTag(w).has_value(); }

std::optional<float> alsSingle(const xl::Wert& w) {
    if (auto x = alsZahl(w)) return static_cast<float>(*x);
    return std::nullopt;
}

std::optional<double> alsZahl(const xl::Wert& w) {
    double x = 0;
    if (w.istZahl()) x = w.zahl();
    else if (w.istWahrheit()) x = w.wahrheit() ? -1.0 : 0.0;
    else if (w.istText()) {
        auto z = konv::leseZahl(w.text());
        if (!z) return std::nullopt;
        x = *z;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(x) || std::fabs(x) > FLT_MAX) return std::nullopt;
    return x;
}

std::optional<std::string> findeOrt(const std::string& name) {
    db::Recordset rs(gDBVerbindung, "select OrtsName from WetterPunkte where OrtsName=? collate nocase",
                     {db::Wert(name)});
    if (rs.eof()) return std::nullopt;
    return rs.field(0).alsTextOderLeer();
}

void importiereAusMenue() {
    if (ui::weistZweitenVorgangAb()) return;
    bereiteDialogVor("");
    ui::CommonDialog& cd = ui::commonDialog();
    cd.Action(1);
    if (cd.FileName.size() < 8) return;
    importiereNachTitel(cd.FileName, cd.FileTitle);
}

void importiereAusEditor(const std::string& ortsName) {
    if (ui::weistZweitenVorgangAb()) return;
    const std::string vorgabe = ortsName + ".xlsx";
    bereiteDialogVor(vorgabe);
    ui::CommonDialog& cd = ui::commonDialog();
    cd.Action(1);
    if (cd.FileName.empty() || cd.FileName == vorgabe) return;
    if (cd.FileTitle == vorgabe) Import_Data::importiereUmgebungsdaten(cd.FileName, ortsName);
    else importiereNachTitel(cd.FileName, cd.FileTitle);
}

} // namespace Umgebungsdaten

} // namespace tembra
