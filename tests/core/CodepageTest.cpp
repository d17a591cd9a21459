/*
 * Checks the conversion between UTF-8 text and Windows-1252 bytes in both directions, with
 * malformed input, and the recognition of valid UTF-8.
 */
#include "platform/core/Codepage.h"

#include <gtest/gtest.h>

#include <string>

using namespace tembra;

TEST(Codepage, Windows1252RoundTrip) {
    const std::string text = "Grüße: Ä Ö Ü ß € „Zitat“ – ‰ Œ ™ ÿ";
    const std::string bytes = zuEinzelbyte(text);
    EXPECT_EQ(bytes.find('\xFC'), 2u); // ü
    EXPECT_NE(bytes.find('\x80'), std::string::npos); // €
    EXPECT_NE(bytes.find('\x84'), std::string::npos); // „
    EXPECT_NE(bytes.find('\x96'), std::string::npos); // –
    EXPECT_EQ(ausEinzelbyte(bytes), text);
    // every byte survives the way back and forth
    std::string alle;
    for (int b = 1; b < 256; ++b) alle += static_cast<char>(b);
    EXPECT_EQ(zuEinzelbyte(ausEinzelbyte(alle)), alle);
}

TEST(Codepage, UnrepresentableAndMalformedBecomeQuestionMarks) {
    struct Fall {
        std::string ein, aus;
    } faelle[] = {
        {"中", "?"},
        {"a\xC3", "a?"},            // cut sequence
        {"\xC0\xAF", "??"},         // overlong
        {"x\xFFy", "x?y"},
        {"😀!", "?!"},
        {"\xED\xA0\x80", "???"},    // surrogate
    };
    for (const auto& f : faelle) EXPECT_EQ(zuEinzelbyte(f.ein), f.aus) << f.ein;
}

// With the second argument true, an unassigned byte such as 0x81 becomes U+FFFD instead of the
// control character of the same number. The literals are split because "\x81b" would be read as
// one hex escape.
TEST(Codepage, UnassignedBytesAndUtf8Recognition) {
    EXPECT_EQ(ausEinzelbyte("a\x81" "b"), "a\u0081" "b");
    EXPECT_EQ(ausEinzelbyte("a\x81" "b", true), "a\uFFFD" "b");
    EXPECT_EQ(ausEinzelbyte("\x80", true), "€");
    EXPECT_TRUE(istUtf8("Grüße €"));
    EXPECT_TRUE(istUtf8(""));
    EXPECT_FALSE(istUtf8("Gr\xFC\xDF" "e"));
    EXPECT_FALSE(istUtf8("a\xC3"));
}
