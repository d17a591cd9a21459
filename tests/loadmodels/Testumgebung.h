#pragma once
// A data folder of its own for each test: a small database with the tables
// the load-model code reads, a "Lademodelle" folder, the spreadsheet
// application and the evaluator, the scripted dialogs and a recorder of
// message lines.
#include "data/Datenbankarbeit.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "lademodelle/Lademodellbau.h"
#include "loadmodels/ExcelGlobal.h"
#include "loadmodels/ExcelWrapper.h"
#include "loadmodels/Excelarbeit.h"
#include "data/Meldungszeilen.h"
#include "platform/core/Konvertierung.h"
#include "platform/ui/SkriptDialoge.h"
#include "platform/xl/Anwendung.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tembra::test {

class LademodellUmgebung : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the model's workbook into the models folder and registers it;
    // returns its MID. parameterListe nullptr: the model's own input names.
    int32_t registriere(const lademodellbau::Modell& m, const char* parameterListe = nullptr,
                        const std::string& dateiName = {});
    // A weather location with a table named like it; returns its OID.
    int32_t legeOrtAn(const std::string& name, const std::vector<std::string>& spalten = {"TMittel"});
    // One day of a location: column (without suffix) -> value for "_p".
    void setzeWetter(const std::string& ort, double tag, const std::string& spalte, std::optional<double> wert);

    std::unique_ptr<test::TempOrdner> platz;
    std::filesystem::path ordner;
    ui::SkriptDialoge dialoge;
    std::unique_ptr<ui::DialogeWaechter> waechter;
    std::vector<std::string> meldungen;
    MeldungsSchreiber alterSchreiber;
};

double tag(int j, int m, int d);
double uhr(int h, int min = 0);

} // namespace tembra::test
