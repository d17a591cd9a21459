#include "loadmodels/ExcelWrapper.h"

#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/Excelarbeit.h"
#include "loadmodels/Lademodelldaten.h"
#include "loadmodels/Lademodelldateien.h"
#include "data/Meldungszeilen.h"
#include "loadmodels/Platzierung.h"
#include "loadmodels/Zellwerte.h"
#include "platform/core/Fehler.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/Dialoge.h"

#include <filesystem>

namespace tembra {

namespace {

// The user cancelled the file-in-use question.
struct Abbruch {};

constexpr const char* kMeldungFehlerhaft = "Fehler im Lademodell entdeckt, Prognose fehlerhaft!";
constexpr const char* kMeldungWahrscheinlich = "Fehler im Lademodell entdeckt, Prognose wahrscheinlich fehlerhaft!";

std::string mappenName(const std::string& modellName) { return modellName + ".xlsx"; }

// Runs one step of an evaluation. A workbook file in use by another program
// (75) asks Retry/Cancel: Retry runs the step again, Cancel ends the
// evaluation. Every other failure passes on.
template <typename F>
auto schritt(const std::string& modellName, F&& f) -> decltype(f()) {
    while (true) {
        try {
            return f();
        } catch (const Fehler& fe) {
            if (fe.nummer() != kDateiInBenutzung) throw;
            const std::string text = std::to_string(fe.nummer()) + " " + fe.beschreibung() + "Die Datei " +
                                     lademodell::lademodellPfad(modellName) +
                                     " wird von einem anderen Programm benutzt.\nSchließen Sie dort die Datei.";
            if (ui::meldung(text, ui::Knoepfe::WiederholenAbbrechen) != ui::Antwort::Wiederholen) throw Abbruch{};
        }
    }
}

std::string rest(const xl::Wert& w) {
    const std::string t = w.alsText();
    return t.empty() ? t : t.substr(1);
}

} // namespace

ExcelWrapper::ExcelWrapper() : mExcel(gExcelApp), mAusGlobal(true) {}
ExcelWrapper::ExcelWrapper(xl::Anwendung* app) : mExcel(app), mAusGlobal(app != nullptr && app == gExcelApp) {}

xl::Anwendung& ExcelWrapper::anwendung() const {
    // The program's application released before the evaluator: it no longer
    // answers.
    if (mAusGlobal && mExcel != gExcelApp)
        throw Fehler(kServerAntwortetNicht, "Der Remoteservercomputer ist nicht verfügbar.", "ExcelWrapper");
    if (!mExcel) throw Fehler(91, "Objektvariable oder With-Blockvariable nicht festgelegt", "ExcelWrapper");
    return *mExcel;
}

ExcelWrapper::~ExcelWrapper() {
    mMappe.reset();
    mCacheMappe.reset();
    if (!mExcel || (mAusGlobal && mExcel != gExcelApp)) return;
    try {
        for (int i = mExcel->anzahlMappen(); i >= 1; --i) {
            try {
                mExcel->mappe(i)->schliessen(false);
            } catch (...) {
            }
        }
    } catch (...) {
    }
}

// --- placement ---------------------------------------------------------------

void ExcelWrapper::add_F(Ladezeiten& z, double& s, double& e, bool para) { tembra::add_F(z, s, e, para); }
void ExcelWrapper::set_F(Ladezeiten& z, double& s, double& e, int16_t idx) { tembra::set_F(z, s, e, idx); }
void ExcelWrapper::add_Z(Ladezeiten& z, double& s, double& e) { tembra::add_Z(z, s, e); }
void ExcelWrapper::set_Z(Ladezeiten& z, double& s, double& e, int16_t idx) { tembra::set_Z(z, s, e, idx); }
void ExcelWrapper::add_D(Ladezeiten& z, double& s, double& e) { tembra::add_D(z, s, e); }
void ExcelWrapper::set_D(Ladezeiten& z, double& s, double& e, int16_t idx) { tembra::set_D(z, s, e, idx); }
void ExcelWrapper::ordneLadezeiten(Ladezeiten& z) { tembra::ordneLadezeiten(z); }
void ExcelWrapper::verschiebeHauptfreigabe(Ladezeiten& z) { tembra::verschiebeHauptfreigabe(z); }

void ExcelWrapper::countLadezeiten(Ladezeiten& z) {
    const xl::Blatt& b = blatt();
    tembra::countLadezeiten(z, b.wert(2, 3).alsText(), [&](int i) { return b.wert(5 + i, 3).alsText(); });
}

// --- workbooks ---------------------------------------------------------------

const xl::Blatt& ExcelWrapper::blatt() const {
    if (!mMappe) throw Fehler(91, "Objektvariable oder With-Blockvariable nicht festgelegt", "ExcelWrapper");
    return *mMappe->blatt(1);
}

int16_t ExcelWrapper::gibMappenIndex(const std::string& modellName) {
    xl::Anwendung& app = anwendung();
    auto suche = [&](const std::string& name) {
        int16_t gefunden = -1;
        const int n = app.anzahlMappen();
        for (int i = 1; i <= n; ++i)
            if (app.mappe(i)->name() == name) gefunden = static_cast<int16_t>(i);
        return gefunden;
    };
    int16_t idx = suche(mappenName(modellName));
    if (idx < 0) {
        // A file whose name differs in case from the model's name opens
        // under the file's own name.
        if (auto datei = lademodell::findeLademodellDatei(modellName)) {
            const std::string name = std::filesystem::path(*datei).filename().string();
            if (name != mappenName(modellName)) idx = suche(name);
        }
    }
    return idx;
}

void ExcelWrapper::findeOderOeffne(const std::string& modellName) {
    const int16_t idx = gibMappenIndex(modellName);
    if (idx > 0) {
        setzeAktuelleMappe(anwendung().mappe(idx));
        return;
    }
    const auto datei = lademodell::findeLademodellDatei(modellName);
    // A name that would leave the models folder is never opened: it reads as a missing file.
    if (!datei && !lademodell::istModellName(modellName))
        throw Fehler(kDateiNichtGefunden, "Datei nicht gefunden: " + lademodell::lademodellPfad(modellName), "ExcelWrapper");
    setzeAktuelleMappe(lademodell::oeffneLademodell(anwendung(), datei ? *datei : lademodell::lademodellPfad(modellName)));
}

void ExcelWrapper::setzeAktuelleMappe(xl::MappeRef mappe) {
    if (mappe != mCacheMappe) leereCache();
    mMappe = std::move(mappe);
}

void ExcelWrapper::leereCache() {
    mLetzteMID = 0;
    mLetzteOID = 0;
    mLetztesDatum = 0.0;
    mCacheMappe.reset();
}

// --- evaluation ----------------------------------------------------------------

bool ExcelWrapper::gibLadezeiten(int32_t idxLadeModell, double dteDatum, Ladezeiten& dteZeiten,
                                 int32_t idxWetterOrt) {
    std::string modellName;
    try {
        const std::string parameterListe =
            schritt(modellName, [&] { return lademodell::gibLademodellFeld("ParameterListe", idxLadeModell); });
        const bool treffer = mLetzteMID == idxLadeModell && mLetzteOID == idxWetterOrt && mLetzteMID > 0 &&
                             (dteDatum == mLetztesDatum || parameterListe.empty()) && mCacheMappe &&
                             mCacheMappe->offen() && mMappe == mCacheMappe;
        if (!treffer) {
            modellName =
                schritt(modellName, [&] { return lademodell::gibLademodellFeld("ModellName", idxLadeModell); });
            schritt(modellName, [&] { findeOderOeffne(modellName); });
            if (!parameterListe.empty()) {
                const auto teile = lademodell::zerlegeParameterListe(parameterListe);
                const uint8_t n = konv::zuByte(konv::zuZahl(teile.at(0)));
                std::string ortsName;
                bool ortGelesen = false;
                ++mEingabeSchreibungen;
                for (int i = 1; i <= n; ++i) {
                    const std::string& name = teile.at(static_cast<size_t>(i));
                    const int32_t zeile = 4 + i;
                    if (name.compare(0, 5, "Datum") == 0) {
                        double tag = dteDatum;
                        if (name.size() > 5) {
                            if (name[5] == '+') tag = dteDatum + 1;
                            else if (name[5] == '-') tag = dteDatum - 1;
                        }
                        schritt(modellName, [&] { mMappe->blatt(1)->setzeWert(zeile, 1, xl::Wert::datum(tag)); });
                        continue;
                    }
                    if (!ortGelesen) {
                        ortsName = schritt(modellName,
                                           [&] { return lademodell::gibWetterPunktFeld("OrtsName", idxWetterOrt); });
                        ortGelesen = true;
                    }
                    const float v =
                        schritt(modellName, [&] { return Excelarbeit::gibWetterWert(ortsName, dteDatum, name); });
                    if (v == 99.0f) {
                        leereCache();
                        return false;
                    }
                    schritt(modellName,
                            [&] { mMappe->blatt(1)->setzeWert(zeile, 1, xl::Wert(static_cast<double>(v))); });
                }
            }
        }
        const Ladezeiten vorher = dteZeiten;
        schritt(modellName, [&] {
            dteZeiten = vorher;
            leseFenster(dteZeiten);
        });
        mLetzteMID = idxLadeModell;
        mLetzteOID = idxWetterOrt;
        mLetztesDatum = dteDatum;
        mCacheMappe = mMappe;
        return true;
    } catch (const Abbruch&) {
        leereCache();
        return false;
    } catch (const Fehler& fe) {
        leereCache();
        ui::meldung(" Fehler in " + modellName + " zum Datum:" + konv::datumText(dteDatum) + "\n" +
                    std::to_string(fe.nummer()) + " - " + fe.beschreibung());
        return false;
    } catch (const std::exception& e) {
        leereCache();
        ui::meldung(" Fehler in " + modellName + " zum Datum:" + konv::datumText(dteDatum) + "\n" + "0 - " +
                    e.what());
        return false;
    }
}

void ExcelWrapper::leseFenster(Ladezeiten& z) {
    using lademodell::zeit;
    const xl::Blatt& b = blatt();
    countLadezeiten(z);
    const double anzahl = lademodell::anzahl(b.wert(2, 3));
    if (z[0][0] == -1.0) {
        if (mMappe->name().compare(0, 2, "WP") == 0) {
            // Heat pumps: every output row is a main-release window as it stands.
            z[0][0] = 0.0;
            const int16_t n = konv::zuInt16(anzahl);
            for (int32_t k = 1; k <= n; ++k) {
                double s = zeit(b.wert(4 + k, 4)), e = zeit(b.wert(4 + k, 5));
                add_F(z, s, e, true);
                z[0][0] += 1.0;
            }
        } else {
            // The main-release rule: windows inside the settings' search window
            // are main-release windows, the first one outside is the second
            // release.
            z[0][0] = 0.0;
            const double hfb = gHFBeginn, hfe = gHFEnde;
            const uint8_t n = konv::zuByte(anzahl - 1.0);
            int nF = 0;
            for (int32_t k = 0; k <= n; ++k) {
                double s = zeit(b.wert(5 + k, 4)), e = zeit(b.wert(5 + k, 5));
                if (s == e) continue;
                const bool innen = (s >= hfb && e <= hfe) || (s <= hfe && e <= hfe) || (s >= hfb && e >= hfb);
                if (innen) {
                    if (e < s) e += 1.0;
                    if (s <= hfe) {
                        s += 1.0;
                        e += 1.0;
                    }
                    const int zeile = nF + 3;
                    if (zeile >= kLadezeitenZeilen)
                        throw Fehler(9, "Index außerhalb des gültigen Bereichs", "ExcelWrapper");
                    z[zeile] = {s, e};
                    ++nF;
                    z[0][0] += 1.0;
                    if (z[1][0] == 0.0) {
                        z[1] = {s, e};
                    } else {
                        if (s < z[1][0]) z[1][0] = s;
                        if (e > z[1][1]) z[1][1] = e;
                    }
                } else if (z[2][0] == 0.0) {
                    z[2] = {s, e};
                    z[0][0] += 0.1;
                }
            }
            add_Z(z, z[2][0], z[2][1]);
        }
    } else {
        const uint8_t n = konv::zuByte(anzahl);
        // Slot numbers are used when the second output row's tag carries a
        // number (a model with a single output row: its only tag).
        const xl::Wert probe = b.wert(n >= 2 ? 6 : 5, 3);
        const bool mitSlots = konv::istZahl(rest(probe));
        for (int32_t k = 1; k <= n; ++k) {
            double s = zeit(b.wert(4 + k, 4)), e = zeit(b.wert(4 + k, 5));
            const xl::Wert tag = b.wert(4 + k, 3);
            const char c = lademodell::buchstabe(tag);
            if (mitSlots) {
                const int16_t slot = konv::zuInt16(rest(tag));
                switch (c) {
                case 'F':
                case 'P': set_F(z, s, e, slot); break;
                case 'Z': set_Z(z, s, e, slot); break;
                case 'S': break;
                default: set_D(z, s, e, slot); break;
                }
            } else {
                switch (c) {
                case 'F': add_F(z, s, e, false); break;
                case 'Z': add_Z(z, s, e); break;
                default: add_D(z, s, e); break;
                }
            }
        }
        if (mitSlots) ordneLadezeiten(z);
        verschiebeHauptfreigabe(z);
    }
    z[0][1] = zeit(b.wert(3, 3)) - zeit(b.wert(4, 3));
}

// --- cell services -----------------------------------------------------------------

int16_t ExcelWrapper::gibAnzahlEintraegeIn(const std::string& LadeModellName, int16_t startX, int16_t startY,
                                           uint8_t spalten) {
    findeOderOeffne(LadeModellName);
    const xl::Blatt& b = blatt();
    int32_t anzahl = 0;
    for (int32_t y = startY;; ++y) {
        if (b.wert(y, startX).istLeerOderLeertext()) break;
        bool voll = true;
        for (int j = 0; j < spalten && voll; ++j)
            if (b.wert(y, startX + j).istLeerOderLeertext()) voll = false;
        if (!voll) break;
        ++anzahl;
    }
    return konv::zuInt16(static_cast<double>(anzahl));
}

bool ExcelWrapper::ifcellval(const std::string& LadeModellName, int16_t Wert, int16_t CellRow, int16_t CellCol) {
    findeOderOeffne(LadeModellName);
    const xl::Wert w = blatt().wert(CellRow, CellCol);
    if (w.istLeerOderLeertext()) return Wert == 0;
    if (w.istZahl() || w.istWahrheit()) return w.zahl() == Wert;
    return false;
}

xl::Wert ExcelWrapper::getcellval(const std::string& LadeModellName, int16_t CellRow, int16_t CellCol) {
    findeOderOeffne(LadeModellName);
    return blatt().wert(CellRow, CellCol);
}

void ExcelWrapper::schliesseModellmappen(const std::string& LadeModellName) {
    xl::Anwendung& app = anwendung();
    std::string dateiName = mappenName(LadeModellName);
    if (auto datei = lademodell::findeLademodellDatei(LadeModellName))
        dateiName = std::filesystem::path(*datei).filename().string();
    for (int i = app.anzahlMappen(); i >= 1; --i) {
        xl::MappeRef m = app.mappe(i);
        const std::string name = m->name();
        if (name != mappenName(LadeModellName) && name != dateiName) continue;
        if (m == mCacheMappe) leereCache();
        if (m == mMappe) mMappe.reset();
        m->schliessen(false);
    }
}

// --- direct-heating values -------------------------------------------------------------

float ExcelWrapper::gibDirektLeistung(int32_t idxLadeModell, float& DirektLAbges, uint8_t& SpeicherErsetztZeit,
                                      double& AbsenkZBeginn, double& AbsenkZEnde) {
    using lademodell::istNumerisch;
    using lademodell::zahl;
    findeOderOeffne(lademodell::gibLademodellFeld("ModellName", idxLadeModell));
    const xl::Blatt& b = blatt();
    const xl::Wert a26 = b.wert(26, 1);
    if (a26.istLeerOderLeertext()) {
        schreibeMeldung(kMeldungFehlerhaft);
        return 0.0f;
    }
    if (!istNumerisch(a26)) {
        DirektLAbges = 0.6f;
        schreibeMeldung(kMeldungWahrscheinlich);
        return 0.5f;
    }
    float ergebnis = static_cast<float>(zahl(a26));
    const xl::Wert a28 = b.wert(28, 1);
    if (!istNumerisch(a28)) {
        DirektLAbges = 0.6f;
        schreibeMeldung(kMeldungWahrscheinlich);
        return 0.5f;
    }
    DirektLAbges = static_cast<float>(zahl(a28));
    const xl::Wert a30 = b.wert(30, 1), b30 = b.wert(30, 2);
    if (!istNumerisch(a30) || !istNumerisch(b30)) {
        schreibeMeldung(kMeldungWahrscheinlich);
        return ergebnis;
    }
    AbsenkZBeginn = zahl(a30);
    AbsenkZEnde = zahl(b30);
    if (AbsenkZEnde < AbsenkZBeginn) AbsenkZEnde += 1.0;
    const xl::Wert a35 = b.wert(35, 1);
    if (!istNumerisch(a35)) {
        schreibeMeldung(kMeldungWahrscheinlich);
        return ergebnis;
    }
    const double stunden = zahl(a35);
    if (stunden > 0.0 && stunden <= 24.0) SpeicherErsetztZeit = static_cast<uint8_t>(konv::fix(stunden));
    return ergebnis;
}

double ExcelWrapper::gibDirektLadedauer(int32_t idxLadeModell) {
    const int16_t idx = gibMappenIndex(lademodell::gibLademodellFeld("ModellName", idxLadeModell));
    if (idx < 0) return 0.0;
    setzeAktuelleMappe(anwendung().mappe(idx));
    return lademodell::zeit(blatt().wert(4, 3));
}

} // namespace tembra
