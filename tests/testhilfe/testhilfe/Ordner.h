#pragma once
// Temporary folders for tests: each one is new and empty, has a name no
// other test of any running program has, and is removed with everything in
// it when the object goes.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tembra::db {
class Verbindung;
}

namespace tembra::test {

class TempOrdner {
public:
    // The name begins with "tembra_<kennung>_" so that a folder left by a
    // crashed test shows which test it was.
    explicit TempOrdner(std::string_view kennung = "test");
    ~TempOrdner();
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;

    const std::filesystem::path& pfad() const { return pfad_; }
    // The path with a trailing separator, as the program keeps its folders.
    std::string mitTrenner() const { return pfad_.string() + "/"; }
    // A file or folder inside, as text.
    std::string datei(std::string_view name) const { return (pfad_ / name).string(); }
    std::filesystem::path operator/(const std::filesystem::path& teil) const { return pfad_ / teil; }

private:
    std::filesystem::path pfad_;
};

// A temporary folder that holds a delivered data folder (data.ypr with its
// tables, "Lademodelle/", "Prognosen/"); the steps run on the new database
// before it is closed, as with erzeugeDatenordner.
class TestDatenordner : public TempOrdner {
public:
    using Schritt = std::function<void(db::Verbindung&, const std::string& datenPfad)>;
    explicit TestDatenordner(std::string_view kennung = "daten", const std::vector<Schritt>& schritte = {});
    std::string datenbank() const { return datei("data.ypr"); }
};

} // namespace tembra::test
