#include "platform/core/Codepage.h"

#include <cstdint>

namespace tembra {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the byte is unassigned and
// stands for the code point of the same number.
constexpr char32_t kObereHaelfte[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t zeichenVon(unsigned char b) {
    if (b < 0x80 || b >= 0xA0) return b;
    const char32_t c = kObereHaelfte[b - 0x80];
    return c ? c : b;
}

int byteVon(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kObereHaelfte[i] == c) return 0x80 + i;
    // Unassigned bytes map to themselves.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return static_cast<int>(c);
    return -1;
}

void haengeUtf8An(std::string& aus, char32_t c) {
    if (c < 0x80) {
        aus += static_cast<char>(c);
    } else if (c < 0x800) {
        aus += static_cast<char>(0xC0 | (c >> 6));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        aus += static_cast<char>(0xE0 | (c >> 12));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        aus += static_cast<char>(0xF0 | (c >> 18));
        aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string zuEinzelbyte(std::string_view utf8) {
    std::string aus;
    aus.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        int folge = 0;
        if (b < 0x80) {
            aus += static_cast<char>(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
            c = b & 0x1F;
            folge = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            folge = 2;
        } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
            c = b & 0x07;
            folge = 3;
        } else {
            aus += '?';
            ++i;
            continue;
        }
        bool gut = i + static_cast<size_t>(folge) < n;
        for (int k = 1; gut && k <= folge; ++k) {
            const auto f = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((f & 0xC0) != 0x80)
                gut = false;
            else
                c = (c << 6) | (f & 0x3F);
        }
        // Overlong forms and surrogates are malformed.
        if (gut && ((folge == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (folge == 3 && (c < 0x10000 || c > 0x10FFFF))))
            gut = false;
        if (!gut) {
            aus += '?';
            ++i;
            continue;
        }
        const int byte = byteVon(c);
        aus += byte < 0 ? '?' : static_cast<char>(byte);
        i += static_cast<size_t>(folge) + 1;
    }
    return aus;
}

std::string ausEinzelbyte(std::string_view bytes, bool unbelegteErsetzen) {
    std::string aus;
    aus.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool unbelegt = b >= 0x80 && b < 0xA0 && kObereHaelfte[b - 0x80] == 0;
        haengeUtf8An(aus, unbelegt && unbelegteErsetzen ? U'\uFFFD' : zeichenVon(b));
    }
    return aus;
}

bool istUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t folge;
        if (c < 0x80) folge = 0;
        else if ((c >> 5) == 0x6) folge = 1;
        else if ((c >> 4) == 0xE) folge = 2;
        else if ((c >> 3) == 0x1E) folge = 3;
        else return false;
        if (folge > 0 && i + folge >= s.size()) return false;
        for (size_t k = 1; k <= folge; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += folge + 1;
    }
    return true;
}

} // namespace tembra
