// A job file: the batch runner works through it with forecast doubles and
// ends normally or with its error box; every result lies in the forecast
// folder.
#include "Gemeinsam.h"

#include "platform/core/Fehler.h"
#include "platform/ui/SkriptDialoge.h"
#include "shell/Batchlauf.h"

using namespace tembra;
using namespace tembra::shell;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n) {
    const std::string job = fuzz::alsDatei(daten, n, "job.ini");
    const fs::path prognosen = fuzz::ordner() / "Prognosen";
    std::error_code ec;
    fs::remove_all(prognosen, ec);
    fs::create_directories(prognosen);
    BatchDienste d;
    d.prognosePfad = prognosen.string() + "/";
    bool generator = false;
    int aufrufe = 0;
    d.kundenPrognose = [&](int32_t kid, double, double, const std::string& name) {
        // a job over millions of customers stops here, as a failed forecast would
        if (++aufrufe > 200) throw Fehler(6, "Überlauf");
        const fs::path ziel = prognosen / (name.empty() ? std::string(kOrientierungsPrognose) : name);
        TEMBRA_FUZZ_PRUEFE(ziel.parent_path() == prognosen);
        std::ofstream(ziel) << kid;
    };
    d.gibKundenFeld = [](const std::string&, int32_t kid) -> std::string {
        if (kid % 3 == 0) throw Fehler(3021, "Kein aktueller Datensatz.");
        return kid % 3 == 1 ? "Anna" : "../x";
    };
    d.setzeGeneratorModus = [&] { generator = true; };
    d.generatorModus = [&] { return generator; };
    d.setzeBatchModus = [] {};
    double uhr = 46000;
    d.jetzt = [&] { return uhr += 0.01; };
    ui::SkriptDialoge skript;
    skript.setzeBeiLeererWarteschlange(ui::SkriptDialoge::BeiLeererWarteschlange::Standardantwort);
    ui::DialogeWaechter w(skript);
    fuehreBatchAus(job, d);
    for (const auto& e : fs::directory_iterator(prognosen)) TEMBRA_FUZZ_PRUEFE(e.path().parent_path() == prognosen);
    return 0;
}
