#pragma once
// The form-factor settings as the settings dialog shows and edits them:
// the texts of its controls filled from the current settings or from a
// run's snapshot, the defaults, the field checks of single boxes and OK,
// which checks every entry, copies them into the settings and stores them.
// Qt-free: the dialog binds its controls to these texts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tembra::formfaktoren {

// What the dialog's controls show (texts as typed or filled, the option of
// F4 as 0, 1, 2 for "1", "2", "3", the check boxes as ticks).
struct Eintraege {
    // page "Speicherheizungen"
    std::string Text1, Text2, Text3, Text5, Text6;
    int Option1 = 1;
    bool Check3 = false, Check4 = false, Check5 = false, Check6 = false;
    // page "Speicher Erw."
    std::string txtSPHFBeginn, txtSPHFEnde, txtPeaksBedingung, txtPeaksZeitDauer;
    // page "GEH" (locked boxes)
    std::array<std::string, 2> txtGEHAbsenk;
    std::string txtGEHSpReserve, txtGEHSpKapZeit, txtGEHeinSpitze;
    // page "Wärmepumpen"
    std::string txtTP2;
    std::array<std::string, 2> txtWPFPTemp, txtWPFP;
    // page "Ypr/Qal-Temperaturmodell": fixed values, then the settings
    std::string txtHeizGrenze, txtRefInnenTemp, txtNormHeizGrenze;
    std::string txtWWB, txtCOPAbsenkung, txtCOP, txtBivalenzTemp, txtWPWaKorrektur, txtWPWaKorrTage;
    std::string txtWPQhMonoVa, txtWPQhMonoEn, txtWPQhBivAlt, txtWPQhBivPar;
};

// The Tags of Text1, Text2, Text3, Text5, Text6: their texts when the dialog was filled.
struct Tags {
    std::string Text1, Text2, Text3, Text5, Text6;
};
Tags tagsVon(const Eintraege& e);

// The entries of the current settings (and the controlled-heating values).
Eintraege ausEinstellungen();
// The entries of a run's snapshot row (FFIdx = the run key); the locked
// controlled-heating boxes show the program's values. Nothing when the row
// is missing; an unreadable row raises the database's error.
std::optional<Eintraege> ausSchnappschuss(double laufSchluessel);
// "zurück auf Standard": every editable entry and the reduction period get
// their defaults; gPrognoseModus becomes "_p" at once.
void setzeStandard(Eintraege& e);
// The weighting of the four-day temperature equivalent as the label shows it.
std::string tmaeFormel();

// The boxes with a field check of their own.
enum class Feld {
    PeaksBedingung,
    PeaksZeitDauer,
    SPHFBeginn,
    SPHFEnde,
    TP2,
    WPFP0,
    WPFP1,
    WWB,
    WPWaKorrektur,
    WPQhMonoVa,
    WPQhMonoEn,
    WPQhBivAlt,
    WPQhBivPar,
    WPWaKorrTage,
    COP,
    COPAbsenkung,
    BivalenzTemp,
};
// The field check of a box about to lose the focus: "" when the entry
// passes, else the message to show. The days box first gets the whole part
// of its number as its text.
std::string pruefeFeld(Feld f, std::string& text);

// The outcome of OK.
struct OkErgebnis {
    enum class Art {
        Gespeichert, // copied, stored; the dialog closes
        Abgelehnt,   // a test failed: nothing copied; the dialog stays
        Fehler,      // storing failed: settings as before; meldung says why
    } art = Art::Abgelehnt;
    std::string meldung; // shown to the user, or empty
};
// OK: checks and converts every entry first; only when all pass are they
// copied into the settings and stored in row 1. A whole-number box out of
// 0..100 is put back to its Tag. The reduction period's end lies on the
// next day only when it is not after its begin.
OkErgebnis uebernehme(Eintraege& e, const Tags& tags);

} // namespace tembra::formfaktoren
