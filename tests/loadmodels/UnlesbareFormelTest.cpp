// A load model holding a formula the engine cannot read is refused: the
// check of the import reports it (1004, naming the cell), an evaluation
// fails with that message, and nothing computes with the value the file kept.
#include "Testumgebung.h"

#include <cstring>

#include "loadmodels/ExcelarbeitPruefung.h"
#include "testhilfe/UnlesbareFormeln.h"

#include "../xl/PaketTeile.h"

using namespace tembra;
using namespace tembra::test;
using namespace tembra::lademodellbau;
namespace fs = std::filesystem;

namespace {

class UnlesbaresLademodell : public LademodellUmgebung {};

// The untagged model with fixed windows; its first window ends by a formula in E5.
Modell mitFormel(const std::string& name) {
    for (auto& m : beispielmodelle())
        if (m.name == "Speicher_Fest") {
            m.name = name;
            m.ausgaenge[0].ende = Inhalt::zeitFormel("PLATZHALTER");
            return m;
        }
    throw std::runtime_error("no example model Speicher_Fest");
}

// The model's file with the formula of E5 replaced by `text`.
void ersetzeFormel(const fs::path& datei, const std::string& text) {
    auto teile = test::teile(datei.string());
    std::string& blatt = teile["xl/worksheets/sheet1.xml"];
    const auto p = blatt.find("PLATZHALTER");
    ASSERT_NE(p, std::string::npos);
    blatt.replace(p, std::strlen("PLATZHALTER"), text);
    test::schreibeZip(datei.string(), teile);
}

} // namespace

TEST_F(UnlesbaresLademodell, LademodellWirdAbgewiesen) {
    const int32_t oid = legeOrtAn("Berlin");
    int i = 0;
    for (const auto& f : unlesbareFormeln()) {
        SCOPED_TRACE(f.was);
        const std::string name = "Unlesbar" + std::to_string(++i);
        const int32_t mid = registriere(mitFormel(name));
        const fs::path datei = ordner / "Lademodelle" / (name + ".xlsx");
        ersetzeFormel(datei, f.text);
        // the check of the import window
        int16_t typ = 0;
        try {
            Excelarbeit::pruefeLademodellDatei(datei.string(), typ);

            ADD_FAILURE() << "the check accepted the model";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.nummer(), 1004);
            EXPECT_NE(e.beschreibung().find("Tabellenblatt \"Tabelle1\" enthält in Zelle E5"), std::string::npos)
                << e.beschreibung();
        }
        // the evaluation of a customer-day
        const size_t vorher = dialoge.meldungsTexte().size();
        Ladezeiten z{};
        dialoge.antworte(ui::Antwort::OK).antworte(ui::Antwort::OK);
        EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 14), z, oid));
        const auto texte = dialoge.meldungsTexte();
        ASSERT_EQ(texte.size(), vorher + 1);
        EXPECT_NE(texte.back().find("1004 - Das Tabellenblatt \"Tabelle1\" enthält in Zelle E5"), std::string::npos)
            << texte.back();
        // the refused workbook is not left open for a later evaluation to find
        EXPECT_FALSE(Excelarbeit::ermittleLadezeiten(mid, tag(2026, 1, 15), z, oid));
        EXPECT_EQ(dialoge.meldungsTexte().size(), vorher + 2);
    }
}
