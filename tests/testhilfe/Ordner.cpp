#include "testhilfe/Ordner.h"

#include "data/Datenordner.h"

#include <atomic>
#include <random>
#include <system_error>
#include <unistd.h>

namespace tembra::test {

namespace fs = std::filesystem;

TempOrdner::TempOrdner(std::string_view kennung) {
    // Process id and a counter keep names apart within one run and between
    // test programs running side by side; the random part keeps a name of
    // an earlier run with the same process id from being taken over.
    static std::atomic<unsigned> zaehler{0};
    static const unsigned lauf = std::random_device{}();
    pfad_ = fs::temp_directory_path() / ("tembra_" + std::string(kennung) + "_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(lauf) + "_" + std::to_string(zaehler++));
    fs::remove_all(pfad_);
    fs::create_directories(pfad_);
}

TempOrdner::~TempOrdner() {
    std::error_code ec;
    fs::permissions(pfad_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(pfad_, ec);
}

TestDatenordner::TestDatenordner(std::string_view kennung, const std::vector<Schritt>& schritte) : TempOrdner(kennung) {
    erzeugeDatenordner(pfad().string(), std::vector<DatenordnerSchritt>(schritte.begin(), schritte.end()));
}

} // namespace tembra::test
