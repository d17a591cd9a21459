#pragma once
// The load-model evaluator: the one object (gExcelWrapper) that opens load-
// model workbooks in the program's spreadsheet application, writes a
// customer-day's inputs into them, reads the release windows back into the
// charging-window array and keeps the last evaluation as a cache.
//
//   ExcelWrapper w(app);
//   Ladezeiten z{};
//   if (w.gibLadezeiten(mid, tag, z, oid)) { ... z[0][0] is the count ... }
//
// Workbooks the evaluator opened stay open, unsaved, until it is released;
// releasing it closes every workbook of its application without saving.
#include "loadmodels/Ladezeiten.h"
#include "platform/xl/Anwendung.h"

#include <cstdint>
#include <string>

namespace tembra {

class ExcelWrapper {
public:
    // Works with the program's application gExcelApp.
    ExcelWrapper();
    // Works with the given application.
    explicit ExcelWrapper(xl::Anwendung* app);
    // Closes every workbook of the application, last to first, without
    // saving; failures are ignored.
    ~ExcelWrapper();
    ExcelWrapper(const ExcelWrapper&) = delete;
    ExcelWrapper& operator=(const ExcelWrapper&) = delete;

    // --- placement (see Platzierung.h) ------------------------------------
    void add_F(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, bool para);
    void set_F(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx);
    void add_Z(Ladezeiten& dteZeit, double& dtestart, double& dteEnde);
    void set_Z(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx);
    void add_D(Ladezeiten& dteZeit, double& dtestart, double& dteEnde);
    void set_D(Ladezeiten& dteZeit, double& dtestart, double& dteEnde, int16_t idx);
    // Adds the tag count of the current model workbook to row 0 column 0
    // (-1 for a model with untagged output rows).
    void countLadezeiten(Ladezeiten& dteZeit);

    // --- evaluation ---------------------------------------------------------
    // The windows of load model idxLadeModell (MID) for the day dteDatum and
    // weather location idxWetterOrt (OID) into dteZeiten, which the caller
    // passes with all cells 0. False: the customer-day cannot be forecast
    // (the user has been told, or a message line written); the array must
    // not be used then. A second call for the same model, location and day
    // (or any day, for a model without inputs) reads the open workbook
    // without writing inputs.
    bool gibLadezeiten(int32_t idxLadeModell, double dteDatum, Ladezeiten& dteZeiten, int32_t idxWetterOrt);

    // --- cell services of the import window ---------------------------------
    // Number of consecutive rows from startY on whose cells startX ..
    // startX + spalten - 1 are all filled.
    int16_t gibAnzahlEintraegeIn(const std::string& LadeModellName, int16_t startX, int16_t startY,
                                 uint8_t spalten);
    // Whether the cell holds the number Wert (an empty cell counts as 0; a
    // text, also one of digits, is no number).
    bool ifcellval(const std::string& LadeModellName, int16_t Wert, int16_t CellRow, int16_t CellCol);
    // The cell's value.
    xl::Wert getcellval(const std::string& LadeModellName, int16_t CellRow, int16_t CellCol);
    // Closes, unsaved, every open workbook of the model, so the next access
    // reads its file as it is now (an import of a workbook that replaced an
    // earlier one of that name).
    void schliesseModellmappen(const std::string& LadeModellName);

    // --- direct-heating values ------------------------------------------------
    // The ratio of direct power to storage power of the model (A26). Sets
    // DirektLAbges (A28) and may overwrite the lowering period
    // (AbsenkZBeginn/AbsenkZEnde from A30/B30) and the storage capacity time
    // (SpeicherErsetztZeit from A35) that the caller passes as copies of the
    // settings' values; writes at most one message line for incomplete
    // values. Failures reach the caller.
    float gibDirektLeistung(int32_t idxLadeModell, float& DirektLAbges, uint8_t& SpeicherErsetztZeit,
                            double& AbsenkZBeginn, double& AbsenkZEnde);
    // The maximum charging time of the direct heating (C4) as a day
    // fraction; 0 when the model's workbook is not open (nothing is opened).
    double gibDirektLadedauer(int32_t idxLadeModell);

    // --- for tests and diagnostics ---------------------------------------------
    const xl::MappeRef& aktuelleMappe() const { return mMappe; }
    bool hatCache() const { return mLetzteMID != 0; }
    // How many evaluations wrote inputs into a workbook (cache misses).
    long anzahlEingabeSchreibungen() const { return mEingabeSchreibungen; }

private:
    // Position (from 1) of the last open workbook named like the model's
    // workbook, or -1.
    int16_t gibMappenIndex(const std::string& modellName);
    // The model's open workbook, or the file opened; it becomes current.
    void findeOderOeffne(const std::string& modellName);
    // Makes a workbook current; the cache goes when it is another workbook
    // than the one the cached evaluation used.
    void setzeAktuelleMappe(xl::MappeRef mappe);
    void ordneLadezeiten(Ladezeiten& dteZeit);
    void verschiebeHauptfreigabe(Ladezeiten& dteZeit);
    // Reads the output rows of the current workbook into the array.
    void leseFenster(Ladezeiten& z);
    const xl::Blatt& blatt() const;
    xl::Anwendung& anwendung() const;
    void leereCache();

    xl::Anwendung* mExcel = nullptr;
    bool mAusGlobal = false; // mExcel is the program's gExcelApp
    xl::MappeRef mMappe;
    int32_t mLetzteMID = 0;
    int32_t mLetzteOID = 0;
    double mLetztesDatum = 0.0;
    xl::MappeRef mCacheMappe; // the workbook the cached evaluation used
    long mEingabeSchreibungen = 0;
};

} // namespace tembra
