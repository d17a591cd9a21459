/*
 * Turns model descriptions held in memory into .xlsx workbooks and supplies a set of usable and
 * deliberately broken descriptions. The example builders fill Modell values; schreibe takes one
 * through baue and fuelle, which place the content cell by cell, and saves the result.
 * Registration in the database comes on top of that, after the files are written. Inputs and
 * outputs land in rows by their position in the vectors, and the formulas in the examples name
 * those cells directly, so the order of the entries matters.
 */
#include "lademodelle/Lademodellbau.h"

#include "platform/core/Konvertierung.h"

#include <filesystem>

namespace tembra::lademodellbau {

namespace {

void schreibeZelle(xl::Blatt& b, int32_t zeile, int32_t spalte, const Inhalt& in) {
    using A = Inhalt::Art;
    switch (in.art) {
    case A::Leer: b.leere(zeile, spalte); break;
    case A::Zahl: b.setzeWert(zeile, spalte, xl::Wert(in.zahl)); break;
    case A::Zeit:
        b.setzeWert(zeile, spalte, xl::Wert(in.zahl));
        b.setzeZahlenformat(zeile, spalte, "hh:mm");
        break;
    case A::Datum: b.setzeWert(zeile, spalte, xl::Wert::datum(in.zahl)); break;
    case A::Text: b.setzeWert(zeile, spalte, xl::Wert(in.text)); break;
    case A::Formel: b.setzeFormel(zeile, spalte, in.text); break;
    }
    // Comes after the switch so that an explicit format wins over the one set for the kind.
    // Formulas get no format there, so zeitFormel results show as times through this line.
    if (!in.format.empty()) b.setzeZahlenformat(zeile, spalte, in.format);
}

Modell grundmodell(std::string name) {
    Modell m;
    m.name = std::move(name);
    return m;
}

Ausgang fenster(std::string tag, int vonH, int vonM, int bisH, int bisM) {
    return {std::move(tag), Inhalt::zeit(vonH, vonM), Inhalt::zeit(bisH, bisM)};
}

// A fixed Thursday, so with the template value the weekend branch of Speicher_TM is not taken.
const double kVorlageDatum = konv::tagNummer(2026, 1, 15);

} // namespace

Inhalt Inhalt::zeit(int stunde, int minute) { return zeitWert(konv::zeitWert(stunde, minute, 0)); }

// Gives "TMittel,Datum" for Speicher_TM and an empty string for a model without inputs. Names are
// joined unescaped, so they must not contain a comma.
std::string Modell::parameterListe() const {
    std::string s;
    for (const auto& e : eingaenge) {
        if (!s.empty()) s += ",";
        s += e.name;
    }
    return s;
}

void fuelle(xl::Blatt& b, const Modell& m) {
    b.setzeWert(1, 1, xl::Wert("Eingangsparameter"));
    b.setzeWert(1, 4, xl::Wert("Ausgangsparameter"));
    // An unset count falls back to the vector's size. A count set to Inhalt::leer() is something
    // else: it blanks the cell.
    schreibeZelle(b, 2, 1, m.anzahlEingaenge.value_or(Inhalt::wert(static_cast<double>(m.eingaenge.size()))));
    b.setzeWert(2, 2, xl::Wert("Anz.Parameter"));
    schreibeZelle(b, 2, 3, m.anzahlAusgaenge.value_or(Inhalt::wert(static_cast<double>(m.ausgaenge.size()))));
    b.setzeWert(2, 4, xl::Wert("Anzahl Ausgabeparameter"));
    schreibeZelle(b, 3, 3, m.maxFreigabe);
    b.setzeWert(3, 4, xl::Wert("Max tägliche Freigabedauer"));
    schreibeZelle(b, 4, 3, m.maxDirektLadezeit);
    for (size_t i = 0; i < m.eingaenge.size(); ++i) {
        // Index 0 goes to row 5, so the second input is A6, as the WEEKDAY formulas expect.
        const int32_t r = 5 + static_cast<int32_t>(i);
        schreibeZelle(b, r, 1, m.eingaenge[i].wert);
        b.setzeWert(r, 2, xl::Wert(m.eingaenge[i].name));
    }
    for (size_t k = 0; k < m.ausgaenge.size(); ++k) {
        const int32_t r = 5 + static_cast<int32_t>(k);
        const auto& a = m.ausgaenge[k];
        if (!a.tag.empty()) b.setzeWert(r, 3, xl::Wert(a.tag));
        schreibeZelle(b, r, 4, a.beginn);
        schreibeZelle(b, r, 5, a.ende);
    }
    // Has to stay last, because these cells replace marks, counts or rows written above. It also
    // means a 21st input, which would land in A25, would be overwritten by the direct-heating
    // label.
    for (const auto& [adresse, inhalt] : m.zellen) {
        const xl::Bereich z = b.bereich(adresse);
        schreibeZelle(b, z.zeile1(), z.spalte1(), inhalt);
    }
}

xl::MappeRef baue(xl::Anwendung& app, const Modell& m) {
    xl::MappeRef mappe = app.neueMappe();
    fuelle(*mappe->blatt(1), m);
    return mappe;
}

void schreibe(const Modell& m, const std::string& pfad) {
    // Declared before the workbook reference, so the reference is released first when the function
    // ends.
    xl::Anwendung app;
    xl::MappeRef mappe = baue(app, m);
    mappe->speichernUnter(pfad);
    mappe->schliessen(false);
}

// Overwrites these cells and C4, so changes to single values must follow this call. The lowering
// period crosses midnight, and A35 is a plain number of hours, not a time of day.
void setzeDirektwerte(Modell& m) {
    m.maxDirektLadezeit = Inhalt::zeit(2);
    m.zellen["A25"] = Inhalt::text_("Verhältnis Direkt-/Speicherleistung");
    m.zellen["A26"] = Inhalt::wert(1.5);
    m.zellen["A27"] = Inhalt::text_("Faktor der Direktleistung in der Absenkzeit");
    m.zellen["A28"] = Inhalt::wert(0.5);
    m.zellen["A29"] = Inhalt::text_("Absenkzeit von / bis");
    m.zellen["A30"] = Inhalt::zeit(22);
    m.zellen["B30"] = Inhalt::zeit(6);
    m.zellen["A34"] = Inhalt::text_("Speicherkapazität in Stunden");
    m.zellen["A35"] = Inhalt::wert(8);
}

std::vector<Modell> beispielmodelle() {
    std::vector<Modell> v;
    {
        // Storage heater: colder days start the night window an hour earlier
        // and add a morning window; weekends move the afternoon window.
        Modell m = grundmodell("Speicher_TM");
        m.eingaenge = {{"TMittel", Inhalt::wert(5)}, {"Datum", Inhalt::datum(kVorlageDatum)}};
        // Z1 is the third row, so D7 is its own start. The template values (5 degrees, a Thursday)
        // give F1 22:00 to 06:00, F2 0 to 0 and Z1 13:00 to 15:00. At -3 F1 already starts at
        // 21:00, but F2 stays 0 to 0 until the value drops below -5.
        m.ausgaenge = {
            {"F1", Inhalt::zeitFormel("IF(A5<0,TIME(21,0,0),TIME(22,0,0))"), Inhalt::zeit(6)},
            {"F2", Inhalt::zeitFormel("IF(A5<-5,TIME(6,0,0),0)"), Inhalt::zeitFormel("IF(A5<-5,TIME(7,30,0),0)")},
            {"Z1", Inhalt::zeitFormel("IF(OR(WEEKDAY(A6)=1,WEEKDAY(A6)=7),TIME(12,0,0),TIME(13,0,0))"),
             Inhalt::zeitFormel("D7+IF(A5<0,TIME(3,0,0),TIME(2,0,0))")},
        };
        m.maxFreigabe = Inhalt::zeitFormel("IF(A5<0,TIME(11,0,0),TIME(9,0,0))");
        v.push_back(m);
    }
    {
        Modell m = grundmodell("Speicher_Fest");
        m.ausgaenge = {{"", Inhalt::zeit(21), Inhalt::zeit(6)}, {"", Inhalt::zeit(13), Inhalt::zeit(15)}};
        // Equals the sum of the windows: 9 hours over midnight plus 2 in the afternoon.
        m.maxFreigabe = Inhalt::zeit(11);
        v.push_back(m);
    }
    {
        Modell m = grundmodell("WP_Standard");
        // An end of 0:00 stands for midnight at the close of the day. The two gaps, from 10:30 and
        // from 17:00, last one hour each.
        m.ausgaenge = {{"", Inhalt::zeit(0), Inhalt::zeit(10, 30)},
                       {"", Inhalt::zeit(11, 30), Inhalt::zeit(17)},
                       {"", Inhalt::zeit(18), Inhalt::zeit(0)}};
        m.maxFreigabe = Inhalt::zeit(21, 30);
        v.push_back(m);
    }
    {
        // Heat pump with lock periods; a very cold day shortens the midday lock.
        Modell m = grundmodell("WP_Sperren");
        m.eingaenge = {{"TMittel", Inhalt::wert(0)}};
        // The formula D6 in the row tagged D2 means the cell, which is the start of P2, so both
        // rows shift together. At -12 they start at 11:30 instead of 12:00, cutting the gap after
        // 11:00 to half an hour.
        m.ausgaenge = {
            {"P1", Inhalt::zeit(0), Inhalt::zeit(11)},
            {"P2", Inhalt::zeitFormel("IF(A5<-10,TIME(11,30,0),TIME(12,0,0))"), Inhalt::zeit(17)},
            {"P3", Inhalt::zeit(18), Inhalt::zeit(0)},
            {"D1", Inhalt::zeit(0), Inhalt::zeit(11)},
            {"D2", Inhalt::zeitFormel("D6"), Inhalt::zeit(17)},
            {"D3", Inhalt::zeit(18), Inhalt::zeit(0)},
        };
        m.maxFreigabe = Inhalt::zeit(22);
        v.push_back(m);
    }
    {
        // Controlled electric heating: storage part in the night and at noon,
        // direct part in the morning and the evening; the evening window
        // lasts an hour longer below 0 °C.
        Modell m = grundmodell("GEH_Direkt");
        m.eingaenge = {{"TMittel", Inhalt::wert(3)}};
        m.ausgaenge = {
            fenster("F1", 22, 0, 6, 0),
            fenster("Z1", 13, 0, 15, 0),
            fenster("D1", 7, 0, 9, 0),
            {"D2", Inhalt::zeit(17), Inhalt::zeitFormel("IF(A5<0,TIME(21,0,0),TIME(20,0,0))")},
        };
        // Matches the storage windows alone, 8 hours for F1 plus 2 for Z1; the D rows are not part
        // of this sum.
        m.maxFreigabe = Inhalt::zeit(10);
        setzeDirektwerte(m);
        v.push_back(m);
    }
    return v;
}

std::vector<Fehlmodell> fehlmodelle() {
    std::vector<Fehlmodell> v;
    // Builds a model without inputs, so A2 becomes 0 unless a case overrides it.
    auto einfach = [](std::string name, std::vector<Ausgang> aus) {
        Modell m = grundmodell(std::move(name));
        m.ausgaenge = std::move(aus);
        return m;
    };
    const std::string vorlage = "Diese Datei entspricht nicht der Vorlage für Lademodelle.";
    {
        Modell m = einfach("Fehl_Marke", {fenster("F1", 22, 0, 6, 0), fenster("Z1", 13, 0, 15, 0)});
        // Differs from the template mark in nothing but the case of its first letter.
        m.zellen["A1"] = Inhalt::text_("eingangsparameter");
        v.push_back({m, 0, vorlage});
    }
    {
        Modell m = einfach("Fehl_A2_leer", {fenster("F1", 22, 0, 6, 0), fenster("Z1", 13, 0, 15, 0)});
        // Leaving the field unset would write 0 here, not a blank cell.
        m.anzahlEingaenge = Inhalt::leer();
        v.push_back({m, 0, vorlage});
    }
    // F2 is left out; the windows themselves do not overlap.
    v.push_back({einfach("Fehl_Nummer", {fenster("F1", 22, 0, 2, 0), fenster("F3", 3, 0, 6, 0)}), 0,
                 "Eine Arbeitszeit wurde falsch nummeriert."});
    // F1 runs 23 hours, to 13:00 on the next day and thus past noon.
    v.push_back({einfach("Fehl_12Uhr", {fenster("F1", 14, 0, 13, 0), fenster("Z1", 15, 0, 16, 0)}), 0,
                 "Eine Zeitspanne geht über 12 UHr des nächsten Tages hinaus."});
    // The windows add up to 16 hours, but from the first start at 0:00 to 06:00 on the next day it
    // is 30.
    v.push_back({einfach("Fehl_24h", {fenster("F1", 0, 0, 8, 0), fenster("F2", 22, 0, 6, 0)}), 0,
                 "Mehr als 24h Arbeitszeit ist nicht möglich."});
    // The gap from 10:00 to 13:00 is three hours.
    v.push_back({einfach("WP_Fehl_Sperre2h", {fenster("F1", 0, 0, 10, 0), fenster("F2", 13, 0, 0, 0)}), 7,
                 "Warnung! Eine Sperrzeit ist länger als 2 Stunden."});
    // The one-hour gap after 12:00 is followed by a window of 30 minutes. Both gaps stay below two
    // hours, so the previous case's limit is not touched.
    v.push_back({einfach("WP_Fehl_SperreLang",
                         {fenster("F1", 0, 0, 12, 0), fenster("F2", 13, 0, 13, 30), fenster("F3", 14, 30, 0, 0)}),
                 7, "Warnung! Eine Sperrzeit ist länger als die nachfolgende Arbeitszeit."});
    // Z1 has no length, so 16 hours are open and 8 remain locked.
    v.push_back({einfach("WP_Fehl_SperreSumme", {fenster("F1", 6, 0, 22, 0), fenster("Z1", 0, 0, 0, 0)}), 7,
                 "Warnung! Die Summe der Sperrzeiten ist größer als 6 Stunden."});
    {
        // A heat-pump warning must not hide a real fault.
        Modell m = einfach("WP_Fehl_Marke", {fenster("F1", 6, 0, 22, 0), fenster("Z1", 0, 0, 0, 0)});
        // Same windows as WP_Fehl_SperreSumme, so the warning condition is present along with the
        // damaged mark, and the expected text is the one for the mark.
        m.zellen["D3"] = Inhalt::text_("Max Freigabedauer");
        v.push_back({m, 7, vorlage});
        v.push_back({einfach("WP_Fehl_Nummer", {fenster("F1", 6, 0, 22, 0), fenster("F3", 0, 0, 0, 0)}), 7,
                     "Eine Arbeitszeit wurde falsch nummeriert."});
    }
    auto direkt = [&](std::string name, const std::string& zelle, Inhalt in, std::string text) {
        Modell m = einfach(std::move(name), {fenster("F1", 22, 0, 6, 0), fenster("D1", 7, 0, 9, 0)});
        // Fills in valid values first, so that each case then differs from a complete model in the
        // one cell it names. C4 has its own field in Modell, the others live in the map.
        setzeDirektwerte(m);
        if (zelle == "C4") m.maxDirektLadezeit = in;
        else m.zellen[zelle] = in;
        v.push_back({m, 5, std::move(text)});
    };
    direkt("GEH_Fehl_C4_Text", "C4", Inhalt::text_("zwei Stunden"),
           "Es fehlt die Angabe für die maximale Ladezeit der Direktheizung.");
    // A blank C4 expects a different text from the non-numeric C4 above.
    direkt("GEH_Fehl_C4_leer", "C4", Inhalt::leer(), "Die Direktheizung kann nicht länger als 24 Stunden arbeiten.");
    direkt("GEH_Fehl_A26", "A26", Inhalt::wert(0), "Die Direktheizung hat eine unmögliche Leistung.");
    direkt("GEH_Fehl_A28", "A28", Inhalt::wert(1.5), "Die Absenkung falsch.");
    // Makes the start equal to the end in B30, leaving a period of no length.
    direkt("GEH_Fehl_A30", "A30", Inhalt::zeit(6), "Der Absenkzeitraum ist nicht korrekt.");
    direkt("GEH_Fehl_B30", "B30", Inhalt::wert(1.25), "Die Absenkzeiten sind nicht korrekt.");
    direkt("GEH_Fehl_A35", "A35", Inhalt::wert(24), "Die kapazitätsbeschreibende Zeit ist falsch.");
    // The tag F carries no number at all, unlike Fehl_Nummer, where a number is skipped.
    v.push_back({einfach("Fehl_Marke_ohne_Nummer", {fenster("F", 22, 0, 6, 0), fenster("Z1", 13, 0, 15, 0)}), 0,
                 "Fehler 13"});
    return v;
}

std::vector<Modell> schreibeBeispielmodelle(const std::string& ordner, bool mitFehlmodellen) {
    std::filesystem::create_directories(ordner);
    std::vector<Modell> geschrieben = beispielmodelle();
    if (mitFehlmodellen)
        for (auto& f : fehlmodelle()) geschrieben.push_back(f.modell);
    // The usable models come first in the list, so their order is kept with or without the broken
    // ones.
    for (const auto& m : geschrieben) schreibe(m, (std::filesystem::path(ordner) / (m.name + ".xlsx")).string());
    return geschrieben;
}

std::vector<int32_t> legeBeispielmodelleAn(db::Verbindung& v, const std::string& datenordner) {
    const auto ordner = std::filesystem::path(datenordner) / "Lademodelle";
    std::vector<int32_t> ids;
    db::Transaktion t(v);
    // The files are written before the first insert. If an insert throws, the commit is not
    // reached, but the workbooks stay in the folder.
    for (const auto& m : schreibeBeispielmodelle(ordner.string())) {
        const std::string liste = m.parameterListe();
        // A model without inputs, such as WP_Standard, passes a default-constructed value instead
        // of an empty text.
        v.execute("insert into Lademodelle (ModellName, ParameterListe) values (?, ?)",
                  {db::Wert(m.name), liste.empty() ? db::Wert() : db::Wert(liste)});
        // Must be read straight after its own insert, before the next one changes the last id.
        ids.push_back(static_cast<int32_t>(v.letzteId()));
    }
    t.commit();
    return ids;
}

} // namespace tembra::lademodellbau
