/*
 * Turns the global form-factor settings into dialog texts and back. Eintraege is filled from the
 * globals, or from a stored row laid over them, with the same text forms for percents, factors and
 * times. The way back is uebernehme: it converts the texts into a Werte copy, writes the copy to
 * the globals in one go and has the database store them; a failed store puts the old globals back.
 * pruefeFeld judges one box at a time and is looser in places, so a box that passes there can
 * still be refused by uebernehme.
 */
#include "weather/FormfaktorEinstellungen.h"

#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/db/Recordset.h"

#include <cmath>

namespace tembra::formfaktoren {

namespace {

std::string zahl(float x) { return konv::singleZuText(x); }
std::string ganz(long x) { return std::to_string(x); }
// A fraction as percent (0.22 -> "22").
std::string prozent(float x) { return zahl(x * 100.0f); }
// A fraction as percent rounded to one decimal.
std::string prozentGerundet(float x) { return zahl(static_cast<float>(konv::rundeHalbGerade(x * 100.0f, 1))); }
// A factor as the percent it adds (1.05 -> "5").
std::string anpassung(float x) { return zahl(static_cast<float>(konv::rundeHalbGerade((x - 1.0f) * 100.0f, 1))); }
// A date-time value as text: the time alone for a value below one day.
std::string zeitpunkt(double t) {
    // A value of 0.25 shows as a time alone; 1.25, the same hour one day on, takes the form with a
    // date, so the extra day is not lost from the text.
    if (t >= 0 && t < 1) return konv::zeitText(t);
    return konv::datumZeitText(t);
}
// Counterpart of the mapping in uebernehme (0, 1, 2 to 4, 8, 12 quarter hours). Anything other
// than 4 or 8 lands on 2, so an odd stored value such as 6 shows as the last option and becomes 12
// at the next OK.
int optionVon(long viertelstunden) { return viertelstunden == 4 ? 0 : (viertelstunden == 8 ? 1 : 2); }

// A time ("hh:mm:ss") or a date with or without a time, as a day number.
std::optional<double> zeitpunktAus(const std::string& text) {
    // The time reading goes first: "19:00:00" gives about 0.79, and only a text it rejects is
    // tried as a date.
    if (auto z = konv::leseZeit(text)) return z;
    return konv::leseDatum(text);
}

// Every value that OK writes, so that it can be put back as it was.
struct Werte {
    // The fields are in the units of the globals, not of the boxes: f4 in quarter hours, shares as
    // fractions (0.22), adjustments as factors (1.05), times as parts of a day.
    uint8_t f1, f2, f4, f5, f6;
    bool f3s, f4s, f5s, f6s;
    uint8_t peaksBedingung, peaksZeitDauer;
    float cop, copAbs, wwb, tp2, tempOber, tempUnter, pfOber, pfUnter, waKorrektur;
    int16_t waKorrTage;
    float qhBivAlt, qhBivPar, qhMonoEn, qhMonoVa, bivalenzTemp;
    double absenkBeginn, absenkEnde, hfBeginn, hfEnde;
    uint8_t gehSpKapZeit;
    float gehSpReserve, gehEinSpitze;
    std::string prognoseModus;

    // The list is positional, so its order must match the field declarations exactly; two swapped
    // floats would compile without complaint. A new setting has to be added to the fields, here
    // and in setze. prognoseModus has no box: it travels along so that a copy taken here writes
    // back the current mode.
    static Werte jetzt() {
        return {gF1, gF2, gF4Viertelstunden, gF5, gF6, gF3S, gF4S, gF5S, gF6S, gSPPeaksBedingung,
                gSPPeaksZeitDauer, gCOP, gCOPAbs, gWWB, gWPtP2tP1F, gWPPFTempOber, gWPPFTempUnter, gWPPFOber,
                gWPPFUnter, gWPWaKorrektur, gWPWaKorrTage, gWPQhBivAlt, gWPQhBivPar, gWPQhMonoEn, gWPQhMonoVa,
                gBivalenzTemp, gAbsenkZBeginn, gAbsenkZEnde, gHFBeginn, gHFEnde, gGEHSpKapZeit, gGEHSpReserve,
                gGEHEinSpitze, gPrognoseModus};
    }
    // Serves both directions of OK: it puts the new values in force and, after a failed store, the
    // earlier ones back.
    void setze() const {
        gF1 = f1, gF2 = f2, gF4Viertelstunden = f4, gF5 = f5, gF6 = f6;
        gF3S = f3s, gF4S = f4s, gF5S = f5s, gF6S = f6s;
        gSPPeaksBedingung = peaksBedingung, gSPPeaksZeitDauer = peaksZeitDauer;
        gCOP = cop, gCOPAbs = copAbs, gWWB = wwb, gWPtP2tP1F = tp2;
        gWPPFTempOber = tempOber, gWPPFTempUnter = tempUnter, gWPPFOber = pfOber, gWPPFUnter = pfUnter;
        gWPWaKorrektur = waKorrektur, gWPWaKorrTage = waKorrTage;
        gWPQhBivAlt = qhBivAlt, gWPQhBivPar = qhBivPar, gWPQhMonoEn = qhMonoEn, gWPQhMonoVa = qhMonoVa;
        gBivalenzTemp = bivalenzTemp;
        gAbsenkZBeginn = absenkBeginn, gAbsenkZEnde = absenkEnde, gHFBeginn = hfBeginn, gHFEnde = hfEnde;
        gGEHSpKapZeit = gehSpKapZeit, gGEHSpReserve = gehSpReserve, gGEHEinSpitze = gehEinSpitze;
        gPrognoseModus = prognoseModus;
    }
};

// A test of OK failed: the click ends and nothing is copied.
struct Ablehnung {
    // Empty when the dialog is to stay open without giving a reason.
    std::string meldung;
};

// "not empty, a number": the number.
double zahlVon(const std::string& text) {
    auto x = konv::leseZahl(text);
    if (!x) throw Ablehnung{};
    return *x;
}
// The test of F1, F2, F5, F6: a number that rounds to 1..100.
uint8_t prozentGanz(const std::string& text) {
    // The rounded value is only tested; the conversion gets the unrounded number. An entry of "0"
    // passes the first loop of uebernehme, which allows 0 to 100, and is refused here with its
    // text left in the box.
    const double x = zahlVon(text);
    const double r = konv::rundeHalbGerade(x);
    if (r < 1 || r > 100) throw Ablehnung{};
    return konv::zuByte(x);
}
// An open bound excludes the limit itself: the call for txtWWB with 0 open and 100 closed refuses
// 0 but takes 100. The limits are in the unit of the box, before any division by 100.
double imBereich(const std::string& text, double von, double bis, bool vonOffen, bool bisOffen) {
    const double x = zahlVon(text);
    if (vonOffen ? x <= von : x < von) throw Ablehnung{};
    if (bisOffen ? x >= bis : x > bis) throw Ablehnung{};
    return x;
}
double zeitVon(const std::string& text) {
    auto t = zeitpunktAus(text);
    // Unlike the number tests this raises a Fehler; uebernehme catches it and ends with the same
    // refusal without a message.
    if (!t) throw Fehler(13, "Typen unverträglich");
    return *t;
}

} // namespace

// Must be taken right after filling, before the user edits: uebernehme uses these texts to restore
// a box whose number is out of range.
Tags tagsVon(const Eintraege& e) { return {e.Text1, e.Text2, e.Text3, e.Text5, e.Text6}; }

// Also the base for ausSchnappschuss, so every text set here shows through wherever the stored row
// supplies none. The 7 minutes and the three temperatures 20, 17 and 15 are constants, not
// settings.
Eintraege ausEinstellungen() {
    Eintraege e;
    e.Text1 = ganz(gF1);
    e.Text2 = ganz(gF2);
    e.Text3 = "7 Minuten";
    e.Text5 = ganz(gF5);
    e.Text6 = ganz(gF6);
    e.Option1 = optionVon(gF4Viertelstunden);
    e.Check3 = gF3S, e.Check4 = gF4S, e.Check5 = gF5S, e.Check6 = gF6S;
    e.txtSPHFBeginn = zeitpunkt(gHFBeginn);
    e.txtSPHFEnde = zeitpunkt(gHFEnde);
    e.txtPeaksBedingung = ganz(gSPPeaksBedingung);
    e.txtPeaksZeitDauer = ganz(gSPPeaksZeitDauer);
    // The end is written as a time alone, without the date form zeitpunkt would choose for an end
    // of 1.25. Nothing is lost: uebernehme adds the day again when the end is not after the begin.
    e.txtGEHAbsenk = {zeitpunkt(gAbsenkZBeginn), konv::zeitText(gAbsenkZEnde)};
    e.txtGEHSpReserve = zahl(gGEHSpReserve);
    e.txtGEHSpKapZeit = ganz(gGEHSpKapZeit);
    e.txtGEHeinSpitze = zahl(gGEHEinSpitze);
    e.txtTP2 = zahl(gWPtP2tP1F);
    e.txtWPFPTemp = {zahl(gWPPFTempOber), zahl(gWPPFTempUnter)};
    e.txtWPFP = {prozent(gWPPFOber), prozent(gWPPFUnter)};
    e.txtHeizGrenze = "20";
    e.txtRefInnenTemp = "17";
    e.txtNormHeizGrenze = "15";
    e.txtWWB = prozent(gWWB);
    e.txtCOPAbsenkung = zahl(gCOPAbs);
    e.txtCOP = zahl(gCOP);
    e.txtBivalenzTemp = zahl(gBivalenzTemp);
    e.txtWPWaKorrektur = prozentGerundet(gWPWaKorrektur);
    e.txtWPWaKorrTage = ganz(gWPWaKorrTage);
    // Rounding to one decimal hides float noise, as 1.22 minus 1 is not exactly 0.22. OK reads
    // this text back, so finer digits do not survive: 1.0123 shows as 1.2 and returns as 1.012.
    e.txtWPQhMonoVa = anpassung(gWPQhMonoVa);
    e.txtWPQhMonoEn = anpassung(gWPQhMonoEn);
    e.txtWPQhBivAlt = anpassung(gWPQhBivAlt);
    e.txtWPQhBivPar = anpassung(gWPQhBivPar);
    return e;
}

std::optional<Eintraege> ausSchnappschuss(double laufSchluessel) {
    db::Recordset r(gDBVerbindung,
                    "select * from Formfaktoren where FFIdx=" + Datenbankarbeit::laufSchluesselText(laufSchluessel));
    // A missing row must be noticed before any field is read; the caller gets nothing instead of
    // entries that merely repeat the current settings.
    if (r.eof()) return std::nullopt;
    Eintraege e = ausEinstellungen();
    auto f = [&](const char* spalte) -> const db::Wert& { return r.field(spalte); };
    e.Text1 = f("F1").alsText();
    e.Text2 = f("F2").alsText();
    e.Text5 = f("F5").alsText();
    e.Text6 = f("F6").alsText();
    e.Text3 = "7 Minuten";
    // The column holds hours while optionVon expects quarter hours: 2 becomes 8 and thus option 1.
    // Rounding absorbs small deviations of a stored fraction.
    e.Option1 = optionVon(std::lround(4 * f("F4").alsDouble()));
    e.Check6 = f("F6S").alsBool(), e.Check5 = f("F5S").alsBool(), e.Check4 = f("F4S").alsBool();
    e.Check3 = f("F3S").alsBool();
    e.txtPeaksBedingung = f("SPPeaksBedingung").alsText();
    e.txtPeaksZeitDauer = f("SPPeaksZeitDauer").alsText();
    e.txtCOP = zahl(f("COP").alsSingle());
    e.txtCOPAbsenkung = zahl(f("COPAbs").alsSingle());
    e.txtWWB = prozent(f("wwb").alsSingle());
    e.txtTP2 = zahl(f("WP_tP2_tP1_F").alsSingle());
    e.txtWPFPTemp = {zahl(f("WPPFTempOber").alsSingle()), zahl(f("WPPFTempUnter").alsSingle())};
    e.txtWPFP = {prozent(f("WPPFOber").alsSingle()), prozent(f("WPPFUnter").alsSingle())};
    e.txtWPWaKorrektur = prozentGerundet(f("WPWaKorrektur").alsSingle());
    e.txtWPWaKorrTage = f("WPWaKorrtage").alsText();
    e.txtWPQhBivAlt = anpassung(f("WPQhBivAlt").alsSingle());
    e.txtWPQhBivPar = anpassung(f("WPQhBivPar").alsSingle());
    e.txtWPQhMonoEn = anpassung(f("WPQhMonoEn").alsSingle());
    e.txtWPQhMonoVa = anpassung(f("WPQhMonoVa").alsSingle());
    e.txtBivalenzTemp = zahl(f("BivalenzTemp").alsSingle());
    e.txtGEHAbsenk = {zeitpunkt(f("AbsenkZBeginn").alsDouble()), konv::zeitText(f("AbsenkZEnde").alsDouble())};
    e.txtSPHFBeginn = zeitpunkt(f("HFBeginn").alsDouble());
    e.txtSPHFEnde = zeitpunkt(f("HFEnde").alsDouble());
    return e;
}

// Fills texts only, so the defaults take effect when uebernehme accepts them. The mode is the
// exception: it changes before OK, and the copies uebernehme takes later, including the one for
// putting values back, already contain "_p".
void setzeStandard(Eintraege& e) {
    e.Text1 = "50", e.Text2 = "70", e.Text3 = "7 Minuten", e.Text5 = "10", e.Text6 = "10";
    e.Option1 = 1;
    e.Check3 = e.Check4 = e.Check5 = e.Check6 = true;
    e.txtSPHFBeginn = "19:00:00", e.txtSPHFEnde = "09:00:00";
    e.txtPeaksBedingung = "3", e.txtPeaksZeitDauer = "120";
    e.txtTP2 = "3";
    e.txtWPFPTemp = {"15", "-15"};
    e.txtWPFP = {"90", "10"};
    e.txtWWB = "22", e.txtCOPAbsenkung = "1,255", e.txtCOP = "3", e.txtBivalenzTemp = "-2";
    e.txtWPWaKorrektur = "17", e.txtWPWaKorrTage = "269";
    e.txtWPQhMonoVa = "0", e.txtWPQhMonoEn = "-5", e.txtWPQhBivAlt = "22", e.txtWPQhBivPar = "5";
    // On OK these two become about 0.917 and 1.25, since the end lies before the begin.
    e.txtGEHAbsenk = {"22:00:00", "06:00:00"};
    gPrognoseModus = "_p";
}

// The weights add up to 1 and are used for the label text only; changing them here alters no
// calculation. doubleZuText gives them the same number format as the boxes.
std::string tmaeFormel() {
    return "Tmä=" + konv::doubleZuText(0.5) + "*Tm(d)+" + konv::doubleZuText(0.3) + "*Tm(d-1)+" +
           konv::doubleZuText(0.15) + "*Tm(d-2)+" + konv::doubleZuText(0.05) + "*Tm(d-3)";
}

// The limits differ from those of OK: a COPAbsenkung of 5 passes here, but uebernehme allows at
// most 3. A change to a rule may therefore need both places.
std::string pruefeFeld(Feld f, std::string& text) {
    const std::optional<double> x = konv::leseZahl(text);
    // Both limits are allowed values, and a text that is no number gets its own message before the
    // range is looked at.
    auto bereich = [&](const char* keineZahl, double von, double bis, const char* ausserhalb) -> std::string {
        if (!x) return keineZahl;
        return (*x < von || *x > bis) ? ausserhalb : "";
    };
    const char* kProzentZahl = "Das ist eine Prozentangabe! Bitte Zahlen eingeben!";
    switch (f) {
    case Feld::PeaksBedingung:
        return bereich("Dieser Wert ist numerisch.", 1, 254, "Die Differenz muss zwischen 0 und 255 liegen!");
    case Feld::PeaksZeitDauer:
        return bereich("Dieser Wert ist numerisch.", 1, 254, "Hier sind Werte von 1 bis 254 erlaubt.");
    case Feld::SPHFBeginn:
    case Feld::SPHFEnde: {
        const auto t = zeitpunktAus(text);
        if (!t) return "Hier sollen Sie ein Uhrzeit eingeben!";
        // Midnight counts as 0 and is refused. The upper limit is noon of the following day, so
        // 1.25 (06:00 on the next day) still passes.
        if (*t <= 0) return "Normal wäre hier eine Uhrzeit nach 12:00:00";
        if (*t >= 1.5) return "So geht das nicht! Wählen Sie einen zitigeren Zeitpunkt.";
        return "";
    }
    case Feld::TP2:
        if (!x) return "Hier benötigt das Programm einen Zahlenwert.";
        return *x < 1 ? "Hier sollten Sie nicht weniger als 1 eingeben!" : "";
    case Feld::WPFP0:
    case Feld::WPFP1:
    case Feld::WWB:
    case Feld::WPWaKorrektur:
        return bereich(kProzentZahl, 1, 99, "Das ist eine Prozentangabe! Wählen sie aus 1-99!");
    case Feld::WPQhMonoVa:
    case Feld::WPQhMonoEn:
    case Feld::WPQhBivAlt:
    case Feld::WPQhBivPar:
        return bereich(kProzentZahl, -100, 100, "Das ist eine Prozentangabe! Wählen sie aus -100 - 100!");
    case Feld::WPWaKorrTage: {
        if (!x) return "Das sol ein Zahlenwert werden!";
        const double tage = konv::fix(*x);
        // Truncating "-0,5" gives a negative zero; the comparison replaces it by plain 0 so that
        // no minus sign appears. The box is rewritten even when the range test then fails: 400.7
        // becomes 400 and the message follows.
        text = konv::doubleZuText(tage == 0 ? 0.0 : tage);
        return (tage < 1 || tage > 365) ? "Wählen Sie hier aus 1 bis 365" : "";
    }
    case Feld::COP:
        if (!x) return "Das sol ein Zahlenwert werden!";
        return konv::rundeHalbGerade(*x) < 0 ? "Werte zwischen 5 und 1 sind hier normal!" : "";
    case Feld::COPAbsenkung:
        if (!x) return "Das sol ein Zahlenwert werden!";
        return *x < 1 ? "Dieser Wert muss mindestens 1 sein!" : "";
    case Feld::BivalenzTemp:
        return x ? "" : "Bitte nur Ziffern eingeben!";
    }
    // Each enumerator returns inside the switch; this covers only a value outside the enumeration.
    return "";
}

// The order matters: all conversions come first, then the globals change, then the row is stored.
// A refusal on the way leaves globals and database untouched, though a whole-number box may have
// been reset.
OkErgebnis uebernehme(Eintraege& e, const Tags& tags) {
    // Step 1: the whole-number boxes, read as leading numbers.
    const std::pair<std::string*, const std::string*> ganzzahlFelder[] = {
        {&e.Text1, &tags.Text1}, {&e.Text2, &tags.Text2}, {&e.Text5, &tags.Text5}, {&e.Text6, &tags.Text6}};
    for (auto [text, tag] : ganzzahlFelder) {
        const double v = konv::fuehrendeZahl(*text);
        if (v < 0 || v > 100) {
            *text = *tag;
            // A default result means Abgelehnt with no message. The loop stops at the first bad
            // box, so later ones are not reset in the same click.
            return {};
        }
        // A fraction such as 50.5 is refused too, but its text stays for the user to correct.
        if (v != std::floor(v)) return {};
    }

    // Steps 2 to 21 into a copy: the settings change only when every step passed.
    Werte neu = Werte::jetzt();
    try {
        neu.f1 = prozentGanz(e.Text1);
        neu.f2 = prozentGanz(e.Text2);
        // Any option other than 0 and 1 counts as the third and gives 12 quarter hours.
        neu.f4 = e.Option1 == 0 ? 4 : (e.Option1 == 1 ? 8 : 12);
        neu.f6 = prozentGanz(e.Text6);
        neu.f5 = prozentGanz(e.Text5);
        neu.f5s = e.Check5, neu.f4s = e.Check4, neu.f3s = e.Check3, neu.f6s = e.Check6;
        neu.peaksBedingung = konv::zuByte(e.txtPeaksBedingung);
        neu.peaksZeitDauer = konv::zuByte(e.txtPeaksZeitDauer);
        neu.cop = static_cast<float>(imBereich(e.txtCOP, 1, 6, false, false));
        neu.copAbs = static_cast<float>(imBereich(e.txtCOPAbsenkung, 1, 3, false, false));
        neu.wwb = static_cast<float>(imBereich(e.txtWWB, 0, 100, true, false) / 100);
        // The range is tested before the fraction is cut off: 3.7 is accepted and stored as 3.
        neu.tp2 = static_cast<float>(konv::fix(imBereich(e.txtTP2, 0, 10, true, true)));
        neu.tempOber = static_cast<float>(konv::zuZahl(e.txtWPFPTemp[0]));
        neu.tempUnter = static_cast<float>(konv::zuZahl(e.txtWPFPTemp[1]));
        // The engine interpolates the peak share between the two temperatures.
        if (!(neu.tempUnter < neu.tempOber))
            throw Ablehnung{"Die Temperatur bei \"Tm höchstens\" muss unter der Temperatur bei \"Tm mindestens\" "
                            "liegen."};
        neu.pfOber = static_cast<float>(konv::zuZahl(e.txtWPFP[0]) / 100);
        neu.pfUnter = static_cast<float>(konv::zuZahl(e.txtWPFP[1]) / 100);
        neu.waKorrektur = static_cast<float>(konv::zuZahl(e.txtWPWaKorrektur) / 100);
        neu.waKorrTage = konv::zuInt16(e.txtWPWaKorrTage);
        // Reverses anpassung: "22" becomes 1.22 and "-5" becomes 0.95.
        neu.qhBivAlt = static_cast<float>(1 + konv::zuZahl(e.txtWPQhBivAlt) / 100);
        neu.qhBivPar = static_cast<float>(1 + konv::zuZahl(e.txtWPQhBivPar) / 100);
        neu.qhMonoEn = static_cast<float>(1 + konv::zuZahl(e.txtWPQhMonoEn) / 100);
        neu.qhMonoVa = static_cast<float>(1 + konv::zuZahl(e.txtWPQhMonoVa) / 100);
        const double biv = zahlVon(e.txtBivalenzTemp);
        // Only whole degrees are accepted, so -2.5 is refused. Comparing as float ignores
        // differences that the stored float could not hold anyway.
        if (static_cast<float>(biv) != static_cast<float>(konv::fix(biv))) throw Ablehnung{};
        neu.bivalenzTemp = static_cast<float>(konv::fix(biv));
        neu.absenkBeginn = zeitVon(e.txtGEHAbsenk[0]);
        // From 22:00 (0.917) to 06:00 (0.25) the end becomes 1.25, while 01:00 to 06:00 stays
        // within one day. Equal times give a period of a full day.
        neu.absenkEnde = zeitVon(e.txtGEHAbsenk[1]);
        // An end that is not after the begin lies on the next day.
        if (neu.absenkEnde <= neu.absenkBeginn) neu.absenkEnde += 1;
        neu.gehSpKapZeit = konv::zuByte(e.txtGEHSpKapZeit);
        neu.gehSpReserve = static_cast<float>(konv::zuZahl(e.txtGEHSpReserve));
        neu.gehEinSpitze = static_cast<float>(konv::zuZahl(e.txtGEHeinSpitze));
        // No day is added to this pair: 19:00 and 09:00 are kept as about 0.79 and 0.375.
        neu.hfBeginn = zeitVon(e.txtSPHFBeginn);
        neu.hfEnde = zeitVon(e.txtSPHFEnde);
    } catch (const Ablehnung& a) {
        // Among the tests above, only the comparison of the two temperatures supplies a text here.
        return {OkErgebnis::Art::Abgelehnt, a.meldung};
    } catch (const Fehler&) {
        // A text that does not convert ends the click like a failed test.
        return {};
    }

    // The store call takes no values, so the new ones must be in the globals before it runs. That
    // is why the old state is saved first.
    const Werte vorher = Werte::jetzt();
    neu.setze();
    try {
        Datenbankarbeit::speichereFormfaktoren();
    } catch (const Fehler& f) {
        // Without this the program would go on calculating with values the dialog has just
        // reported as not stored.
        vorher.setze();
        return {OkErgebnis::Art::Fehler, f.anzeige()};
    } catch (const std::exception& x) {
        vorher.setze();
        return {OkErgebnis::Art::Fehler, std::string("0=") + x.what()};
    }
    return {OkErgebnis::Art::Gespeichert, {}};
}

} // namespace tembra::formfaktoren
