#pragma once
// A delivered data folder with one weather location for engine tests, the
// dialog double and a recorder of message lines.
#include "data/Datenbankarbeit.h"
#include "data/Meldungszeilen.h"
#include "platform/ui/SkriptDialoge.h"

#include "Pruefhilfe.h"
#include "testhilfe/Ordner.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tembra::test {

namespace fs = std::filesystem;
namespace DA = tembra::Datenbankarbeit;

// A delivered data folder with one weather location "Ort1" (OID ort).
class DatenbankTest : public MotorTest {
protected:
    void SetUp() override {
        MotorTest::SetUp();
        setzeDatenbankarbeitZurueck();
        ordner = std::make_unique<TestDatenordner>("engine");
        waechter = std::make_unique<ui::DialogeWaechter>(dialoge);
        gDatenPfad = ordner->mitTrenner();
        DA::oeffneDatenbank();
        ort = DA::legeWetterPunktAn("Ort1");
        altSchreiber = setzeMeldungsSchreiber([this](const std::string& z) { meldungen.push_back(z); });
    }
    void TearDown() override {
        setzeMeldungsSchreiber(altSchreiber);
        gDBVerbindung.close();
        setzeDatenbankarbeitZurueck();
        waechter.reset();
        ordner.reset();
        MotorTest::TearDown();
    }
    void temperatur(double tag, float p, float ist) {
        gDBVerbindung.execute("insert into Ort1 (Datum, TMittel_p, TMittel_ist) values (?, ?, ?)",
                              {db::Wert::datum(tag), db::Wert(p), db::Wert(ist)});
    }
    // TM, TMAe, Qhd, QhdZHZ of a day's LastPrognosis row (null as -1000).
    std::array<double, 4> lastPrognose(double tag) {
        db::Recordset rs(gDBVerbindung, "select TM, TMAe, Qhd, QhdZHZ from LastPrognosis where Datum=" +
                                            std::to_string(static_cast<long>(tag)));
        std::array<double, 4> w{-2000, -2000, -2000, -2000};
        if (rs.eof()) return w;
        for (int i = 0; i < 4; ++i) w[static_cast<size_t>(i)] = rs.field(i).istNull() ? -1000 : rs.field(i).alsDouble();
        return w;
    }
    long zeilen(const std::string& tabelle) {
        db::Recordset rs(gDBVerbindung, "select count(*) from " + tabelle);
        return rs.field(0).alsLong();
    }

    std::unique_ptr<TestDatenordner> ordner;
    ui::SkriptDialoge dialoge;
    std::unique_ptr<ui::DialogeWaechter> waechter;
    MeldungsSchreiber altSchreiber;
    std::vector<std::string> meldungen;
    int32_t ort = 0;
    const double d = 45000;  // 15.03.2023
};


} // namespace tembra::test
