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

namespace tembra::test {

// A workbook file of one worksheet "Tabelle1" as another program writes it,
// with its content types: the cells (the rows inside sheetData), the items
// of the shared texts, the number formats and cell formats of the styles
// (the first cell format should be the plain one), and the attributes of
// workbookPr (for example date1904="1").
inline void schreibeMappe(const std::string& pfad, const std::string& zeilen, const std::string& texte = {},
                          const std::string& zahlenformate = {}, const std::string& zellformate = "<xf numFmtId=\"0\"/>",
                          const std::string& mappenAttribute = {}) {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<std::pair<std::string, std::string>> teile = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                "\"><workbookPr " + mappenAttribute +
                                "/><sheets><sheet name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + ns +
                                         "\"><sheetData>" + zeilen + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + ns + "\">" + texte + "</sst>"},
        {"xl/styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" + ns + "\">" +
                              (zahlenformate.empty() ? "" : "<numFmts>" + zahlenformate + "</numFmts>") +
                              "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                              "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
                              "<borders count=\"1\"><border/></borders>"
                              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                              "<cellXfs>" + zellformate + "</cellXfs></styleSheet>"},
    };
    schreibeZip(pfad, teile);
}

// The XML of one cell ("<c r=\"A1\" ...>...</c>") in a worksheet part; empty when it is not there.
inline std::string zellXml(const std::string& xml, const std::string& adresse) {
    auto p = xml.find("<c r=\"" + adresse + "\"");
    if (p == std::string::npos) return {};
    auto kurz = xml.find("/>", p), gt = xml.find('>', p);
    if (kurz != std::string::npos && kurz + 1 == gt) return xml.substr(p, gt + 1 - p);
    auto e = xml.find("</c>", p);
    return e == std::string::npos ? std::string() : xml.substr(p, e + 4 - p);
}

} // namespace tembra::test
