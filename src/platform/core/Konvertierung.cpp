#include "platform/core/Konvertierung.h"

#include "platform/core/Fehler.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tembra::konv {

namespace {

bool istLeer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool istZiffer(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ueberlauf() { throw Fehler(kUeberlauf, "Überlauf", "Konvertierung"); }
[[noreturn]] void typFehler() { throw Fehler(kTypenUnvertraeglich, "Typen unverträglich", "Konvertierung"); }

template <typename T>
T ganz(double x, double lo, double hi) {
    if (std::isnan(x)) ueberlauf();
    const double r = rundeHalbGerade(x);
    if (r < lo || r > hi) ueberlauf();
    return static_cast<T>(r);
}

// days_from_civil after H. Hinnant, shifted so that 30.12.1899 is day 0.
long long tageAusKalender(long long y, long long m, long long d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;
}

void kalenderAusTagen(long long z, int& jahr, int& monat, int& tag) {
    z += 719468 - 25569;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    tag = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    jahr = static_cast<int>(yoe + era * 400 + (monat <= 2));
}

int tageImMonat(int jahr, int monat) {
    static const int t[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (monat == 2 && ((jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0)) return 29;
    return t[monat - 1];
}

// Reads a run of digits; returns false when there is none.
bool leseGanz(std::string_view s, size_t& i, int& wert, int maxStellen) {
    size_t start = i;
    wert = 0;
    while (i < s.size() && istZiffer(s[i]) && i - start < static_cast<size_t>(maxStellen)) {
        wert = wert * 10 + (s[i] - '0');
        ++i;
    }
    return i > start;
}

std::string zweistellig(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

} // namespace

double fuehrendeZahl(std::string_view text) {
    std::string s;
    for (char c : text)
        if (!istLeer(c)) s += c;
    size_t i = 0;
    std::string zahl;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) zahl += s[i++];
    bool ziffern = false, punkt = false;
    while (i < s.size()) {
        if (istZiffer(s[i])) { zahl += s[i]; ziffern = true; }
        else if (s[i] == '.' && !punkt) { zahl += '.'; punkt = true; }
        else break;
        ++i;
    }
    if (!ziffern) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        size_t k = j;
        while (k < s.size() && istZiffer(s[k])) exp += s[k++];
        if (k > j) zahl += exp;
    }
    return std::strtod(zahl.c_str(), nullptr);
}

double rundeHalbGerade(double x, int stellen) {
    const double p = std::pow(10.0, stellen);
    return rundeHalbGerade(x * p) / p;
}

double rundeWieZahlenformat(double x, int stellen) {
    if (!std::isfinite(x) || x == 0.0) return x;
    // The 15 significant digits d0.d1...d14 and the exponent of |x|.
    char b[40];
    std::snprintf(b, sizeof b, "%.14e", std::fabs(x));
    const char* e = std::strchr(b, 'e');
    const int exponent = std::atoi(e + 1);
    std::string ziffern;
    for (const char* c = b; c < e; ++c)
        if (istZiffer(*c)) ziffern += *c;
    // Digits standing before the cut.
    const int k = exponent + 1 + stellen;
    if (k >= static_cast<int>(ziffern.size())) return x;
    long long n = 0;
    for (int i = 0; i < k; ++i) n = n * 10 + (ziffern[static_cast<size_t>(i)] - '0');
    if (k >= 0 && ziffern[static_cast<size_t>(k)] >= '5') ++n;
    const double r = static_cast<double>(n) / std::pow(10.0, stellen);
    return x < 0 ? -r : r;
}

std::string festeStellen(double x, int stellen, char dezimal) {
    double r = rundeWieZahlenformat(x, stellen);
    if (r == 0.0) r = 0.0; // no "-0,0"
    char b[400];
    std::snprintf(b, sizeof b, "%.*f", stellen, r);
    std::string s = b;
    for (char& c : s)
        if (c == '.') c = dezimal;
    return s;
}

double fix(double x) { return std::trunc(x); }
double intAb(double x) { return std::floor(x); }

int16_t zuInt16(double x) { return ganz<int16_t>(x, -32768.0, 32767.0); }
uint8_t zuByte(double x) { return ganz<uint8_t>(x, 0.0, 255.0); }
int32_t zuInt32(double x) { return ganz<int32_t>(x, -2147483648.0, 2147483647.0); }
int16_t zuInt16(std::string_view t) { return zuInt16(zuZahl(t)); }
uint8_t zuByte(std::string_view t) { return zuByte(zuZahl(t)); }
int32_t zuInt32(std::string_view t) { return zuInt32(zuZahl(t)); }

std::optional<double> leseZahl(std::string_view text) {
    std::string s = trimme(text);
    if (s.empty()) return std::nullopt;
    std::string zahl;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') zahl += s[i++];
    bool ziffern = false, komma = false;
    while (i < s.size()) {
        char c = s[i];
        if (istZiffer(c)) { zahl += c; ziffern = true; }
        else if (c == '.' && !komma && ziffern) { /* thousands separator */ }
        else if (c == ',' && !komma) { zahl += '.'; komma = true; }
        else break;
        ++i;
    }
    if (!ziffern) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        zahl += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) zahl += s[i++];
        size_t k = i;
        while (i < s.size() && istZiffer(s[i])) zahl += s[i++];
        if (i == k) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return std::strtod(zahl.c_str(), nullptr);
}

double zuZahl(std::string_view text) {
    auto z = leseZahl(text);
    if (!z) typFehler();
    return *z;
}

bool istZahl(std::string_view text) { return leseZahl(text).has_value(); }

std::optional<double> lesePunktZahl(std::string_view text) {
    std::string s = trimme(text);
    if (s.empty()) return std::nullopt;
    char* ende = nullptr;
    double v = std::strtod(s.c_str(), &ende);
    if (ende != s.c_str() + s.size()) return std::nullopt;
    if (s.find_first_of("xXnNiI") != std::string::npos) return std::nullopt; // no hex, nan, inf
    return v;
}

std::string zahlZuText(double x, int stellen, char dezimal) {
    if (x == 0.0) return "0";
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", stellen, x);
    std::string s = b;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.') out += dezimal;
        else if (c == 'e') out += 'E';
        else out += c;
    }
    // "%g" writes exponents with at least two digits, as wanted ("1E+07").
    return out;
}

double tagNummer(int jahr, int monat, int tag) {
    long long y = jahr, m = monat;
    // roll the month into range
    long long m0 = m - 1;
    y += (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    return static_cast<double>(tageAusKalender(y, m0 + 1, 1) + (tag - 1));
}

double zeitWert(int stunde, int minute, int sekunde) {
    return (stunde * 3600.0 + minute * 60.0 + sekunde) / 86400.0;
}

Datum zerlege(double t) {
    Datum d;
    double ganzTag = std::trunc(t);
    double frac = std::fabs(t - ganzTag);
    long long sek = static_cast<long long>(rundeHalbGerade(frac * 86400.0));
    long long tagZahl = static_cast<long long>(ganzTag);
    if (sek >= 86400) { sek -= 86400; tagZahl += (t < 0 ? -1 : 1); }
    kalenderAusTagen(tagZahl, d.jahr, d.monat, d.tag);
    d.stunde = static_cast<int>(sek / 3600);
    d.minute = static_cast<int>((sek / 60) % 60);
    d.sekunde = static_cast<int>(sek % 60);
    return d;
}

int wochentag(double t) {
    long long z = static_cast<long long>(std::floor(t));
    // 30.12.1899 was a Saturday (7).
    long long w = ((z % 7) + 7) % 7; // 0 = Saturday
    return static_cast<int>(w == 0 ? 7 : w);
}

std::optional<double> leseDatum(std::string_view text) {
    std::string s = trimme(text);
    size_t i = 0;
    int tag, monat, jahr;
    if (!leseGanz(s, i, tag, 2) || i >= s.size() || s[i] != '.') return std::nullopt;
    ++i;
    if (!leseGanz(s, i, monat, 2) || i >= s.size() || s[i] != '.') return std::nullopt;
    ++i;
    size_t js = i;
    if (!leseGanz(s, i, jahr, 4)) return std::nullopt;
    if (i - js == 2) jahr += jahr < 30 ? 2000 : 1900;
    else if (i - js != 4) return std::nullopt;
    if (monat < 1 || monat > 12 || tag < 1 || tag > tageImMonat(jahr, monat)) return std::nullopt;
    double d = tagNummer(jahr, monat, tag);
    if (i == s.size()) return d;
    if (s[i] != ' ') return std::nullopt;
    auto z = leseZeit(std::string_view(s).substr(i + 1));
    if (!z) return std::nullopt;
    return d + *z;
}

std::optional<double> leseZeit(std::string_view text) {
    std::string s = trimme(text);
    size_t i = 0;
    int h, m, sek = 0;
    if (!leseGanz(s, i, h, 2) || i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    if (!leseGanz(s, i, m, 2)) return std::nullopt;
    if (i < s.size()) {
        if (s[i] != ':') return std::nullopt;
        ++i;
        if (!leseGanz(s, i, sek, 2) || i != s.size()) return std::nullopt;
    }
    if (m > 59 || sek > 59) return std::nullopt;
    if (h > 24 || (h == 24 && (m != 0 || sek != 0))) return std::nullopt;
    return zeitWert(h, m, sek);
}

std::string datumText(double t) {
    Datum d = zerlege(t);
    char b[32];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.tag, d.monat, d.jahr);
    return b;
}

std::string zeitText(double t) {
    Datum d = zerlege(t);
    return zweistellig(d.stunde) + ":" + zweistellig(d.minute) + ":" + zweistellig(d.sekunde);
}

std::string datumZeitText(double t) {
    Datum d = zerlege(t);
    if (d.stunde == 0 && d.minute == 0 && d.sekunde == 0) return datumText(t);
    return datumText(t) + " " + zeitText(t);
}

std::string langesDatum(double t) {
    static const char* tage[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                 "Donnerstag", "Freitag", "Samstag"};
    static const char* monate[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                   "August", "September", "Oktober", "November", "Dezember"};
    Datum d = zerlege(t);
    return std::string(tage[wochentag(t) - 1]) + ", " + std::to_string(d.tag) + ". " +
           monate[d.monat - 1] + " " + std::to_string(d.jahr);
}

double heute() { return std::floor(jetzt()); }

double jetzt() {
    std::time_t now = std::time(nullptr);
    std::tm lt{};
    localtime_r(&now, &lt);
    return tagNummer(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
           zeitWert(lt.tm_hour, lt.tm_min, lt.tm_sec);
}

std::string klein(std::string_view text) {
    std::string s(text);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c + 32);
        else if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char n = static_cast<unsigned char>(s[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97) s[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return s;
}

std::string gross(std::string_view text) {
    std::string s(text);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 32);
        else if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char n = static_cast<unsigned char>(s[i + 1]);
            if (n >= 0xA0 && n <= 0xBE && n != 0xB7) s[i + 1] = static_cast<char>(n - 0x20);
            ++i;
        }
    }
    return s;
}

bool gleichOhneFall(std::string_view a, std::string_view b) {
    // As klein(a) == klein(b), byte by byte without copies: the folding keeps
    // every text's length, and the second byte of a two-byte letter after
    // 0xC3 is folded only there (a lookup of a name among many is cheap).
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == 0xC3 && y == 0xC3 && i + 1 < a.size()) {
            auto n = static_cast<unsigned char>(a[i + 1]), m = static_cast<unsigned char>(b[i + 1]);
            auto falte = [](unsigned char c) {
                return static_cast<unsigned char>(c >= 0x80 && c <= 0x9E && c != 0x97 ? c + 0x20 : c);
            };
            if (falte(n) != falte(m)) return false;
            ++i;
            continue;
        }
        if (x == 0xC3 || y == 0xC3) {
            if (x != y) return false;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string trimme(std::string_view text) {
    size_t a = 0, e = text.size();
    while (a < e && istLeer(text[a])) ++a;
    while (e > a && istLeer(text[e - 1])) --e;
    return std::string(text.substr(a, e - a));
}

size_t zeichenZahl(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n; // continuation bytes belong to the character before
    return n;
}

std::string ersteZeichen(std::string_view text, size_t n) {
    size_t zeichen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (zeichen == n) return std::string(text.substr(0, i));
            ++zeichen;
        }
    }
    return std::string(text);
}

} // namespace tembra::konv
