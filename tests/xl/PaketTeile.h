#pragma once
// The parts of a workbook file in tests: a file written from its parts,
// its parts read back inflated, the style of a cell in a worksheet part.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tembra::test {

// A zip file of the parts (name, content) in their order. With a level
// (1 to 9) every part is packed at that level, else as the library chooses.
template <class Teile = std::vector<std::pair<std::string, std::string>>>
void schreibeZip(const std::string& pfad, const Teile& teile, int stufe = 0) {
    int fehler = 0;
    zip_t* z = zip_open(pfad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, inhalt] : teile) {
        zip_source_t* s = zip_source_buffer(z, inhalt.data(), inhalt.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
        if (stufe)
            zip_set_file_compression(z, static_cast<zip_uint64_t>(zip_name_locate(z, name.c_str(), 0)), ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(stufe));
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The parts of a workbook file by name, inflated.
inline std::map<std::string, std::string> teile(const std::string& datei) {
    std::map<std::string, std::string> r;
    int fehler = 0;
    zip_t* z = zip_open(datei.c_str(), ZIP_RDONLY, &fehler);
    EXPECT_TRUE(z) << datei;
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        std::string inhalt;
        char b[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, b, sizeof b)) > 0) inhalt.append(b, static_cast<size_t>(n));
        zip_fclose(f);
        r[name] = inhalt;
    }
    zip_discard(z);
    return r;
}

// The style index of a cell in a worksheet part ("0" without one, "?" when the cell is not there).
inline std::string stilVon(const std::string& xml, const std::string& adresse) {
    auto p = xml.find("<c r=\"" + adresse + "\"");
    if (p == std::string::npos) return "?";
    auto e = xml.find('>', p), s = xml.find(" s=\"", p);
    return s < e ? xml.substr(s + 4, xml.find('"', s + 4) - s - 4) : "0";
}

} // namespace tembra::test
