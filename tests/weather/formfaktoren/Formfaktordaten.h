#pragma once
// A small database for the settings tests: the delivered settings in row 1,
// a clean program state, the scripted dialog double, and one application
// object for the dialog tests.
#include "data/Datenbankarbeit.h"
#include "data/Datenordner.h"
#include "data/Formfaktoren.h"
#include "data/Programmzustand.h"
#include "platform/ui/SkriptDialoge.h"
#include "testhilfe/Ordner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tembra::test {

class Formfaktordaten : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A column of a settings row.
    db::Wert spalte(const std::string& name, const std::string& wo = "FFIdx=1");
    // A run's snapshot: a copy of row 1 under the key, with changes ("F1=20, COP=4.5").
    void schnappschuss(double key, const std::string& aenderungen);

    ui::SkriptDialoge skript;
    std::unique_ptr<test::TestDatenordner> platz;
    std::filesystem::path ordner;

private:
    std::unique_ptr<ui::DialogeWaechter> waechter_;
};

} // namespace tembra::test
