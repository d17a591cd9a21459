// Runs a fuzz target once over every file of the folders (or files) given,
// as libFuzzer does when it replays a corpus. Ends with 0 when no input
// crashed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t n);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dateien;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i]))
                if (e.is_regular_file()) dateien.push_back(e.path());
        } else {
            dateien.emplace_back(argv[i]);
        }
    }
    if (dateien.empty()) {
        std::fprintf(stderr, "no input files\n");
        return 1;
    }
    for (const auto& d : dateien) {
        std::ifstream ein(d, std::ios::binary);
        std::vector<char> inhalt((std::istreambuf_iterator<char>(ein)), {});
        std::fprintf(stderr, "%s\n", d.filename().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(inhalt.data()), inhalt.size());
    }
    std::fprintf(stderr, "%zu inputs\n", dateien.size());
    return 0;
}
