// Number format codes applied to a number, as the TEXT function does it in
// the German regional format: decimal comma, "." between thousands, German
// month and weekday names. Date codes are read in their English form (d, m,
// y, h, s) and in their German form (T, M, J, h, s).
#include "platform/core/Konvertierung.h"
#include "platform/xl/Intern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace tembra::xl {

namespace {

// Splits a format code at each ";" that stands outside quotes; at least one section comes back, an
// empty one for an empty code. The code 0;"a;b" gives two sections, because the second ";" is
// quoted text.
std::vector<std::string> abschnitte(std::string_view f) {
    std::vector<std::string> r(1);
    bool quote = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"') quote = !quote;
        // An escaped character is copied together with its backslash, so an escaped ";" or quote
        // neither splits the code nor toggles the quote state, and datumFormat and zahlFormat
        // still see the escape.
        if (c == '\\' && i + 1 < f.size()) {
            r.back() += c;
            r.back() += f[++i];
            continue;
        }
        if (c == ';' && !quote) {
            r.emplace_back();
            continue;
        }
        r.back() += c;
    }
    return r;
}

std::string zweistellig(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Changes A to Z and nothing else; the bytes of UTF-8 characters pass through unchanged.
char kleinAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Works in two passes: the code is cut into tokens first, then each token is printed from the date
// and time parts of x. The caller has already checked that x lies in the range of showable dates.
std::string datumFormat(double x, const std::string& f) {
    static const char* monate[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                   "August", "September", "Oktober", "November", "Dezember"};
    static const char* monateKurz[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    static const char* tage[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    static const char* tageKurz[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    auto d = konv::zerlege(x);
    bool ampm = false;
    {
        std::string k;
        for (char c : f) k += kleinAscii(c);
        // Has to be known before the first hour is printed, since the AM/PM mark usually stands
        // behind the hours it affects.
        ampm = k.find("am/pm") != std::string::npos || k.find("a/p") != std::string::npos;
    }
    // tokens first, so "m" can look at its neighbours
    struct Tok {
        char art; // d m y h s l(iteral) e(lapsed) a(m/pm)
        // Length of the letter run, which selects the form: "T" gives 5, "TT" 05, "TTT" the short
        // weekday. For elapsed time it is the minimum width, for the AM/PM mark 5 or 3; literals
        // carry 0.
        int n;
        std::string text;
    };
    std::vector<Tok> toks;
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        char k = kleinAscii(c);
        if (c == '"') {
            size_t e = f.find('"', i + 1);
            // Without a closing quote the rest of the code counts as literal text.
            toks.push_back({'l', 0, f.substr(i + 1, (e == std::string::npos ? f.size() : e) - i - 1)});
            i = e == std::string::npos ? f.size() : e + 1;
            continue;
        }
        if (c == '\\' && i + 1 < f.size()) {
            toks.push_back({'l', 0, std::string(1, f[i + 1])});
            i += 2;
            continue;
        }
        if (c == '[') {
            size_t e = f.find(']', i);
            std::string in = f.substr(i + 1, (e == std::string::npos ? f.size() : e) - i - 1);
            // A bracket starting with h, m or s stands for elapsed time, and its letter is kept in
            // text. Other brackets, such as a colour, produce no token and so print nothing.
            if (!in.empty() && (kleinAscii(in[0]) == 'h' || kleinAscii(in[0]) == 'm' || kleinAscii(in[0]) == 's'))
                toks.push_back({'e', static_cast<int>(in.size()), std::string(1, kleinAscii(in[0]))});
            i = e == std::string::npos ? f.size() : e + 1;
            continue;
        }
        if (k == 'a' && (f.compare(i, 5, "AM/PM") == 0 || f.compare(i, 5, "am/pm") == 0)) {
            toks.push_back({'a', 5, {}});
            i += 5;
            continue;
        }
        if (k == 'a' && (f.compare(i, 3, "A/P") == 0 || f.compare(i, 3, "a/p") == 0)) {
            toks.push_back({'a', 3, {}});
            i += 3;
            continue;
        }
        char art = 0;
        if (k == 'd' || k == 't') art = 'd';
        else if (k == 'm') art = 'm';
        else if (k == 'y' || k == 'j') art = 'y';
        else if (k == 'h') art = 'h';
        else if (k == 's') art = 's';
        if (art) {
            // A run consists of one letter in either case, so "Mm" is one token of length 2, while
            // "dt" makes two tokens although both letters mean the day.
            size_t j = i;
            while (j < f.size() && kleinAscii(f[j]) == k) ++j;
            toks.push_back({art, static_cast<int>(j - i), {}});
            i = j;
            continue;
        }
        // Applies just to a point directly behind seconds: "ss.00" prints the same as "ss". The
        // points in "TT.MM.JJJJ" go on to the literal branch below.
        if (c == '.' && !toks.empty() && toks.back().art == 's' && i + 1 < f.size() && f[i + 1] == '0') {
            // fractions of seconds are not shown
            size_t j = i + 1;
            while (j < f.size() && f[j] == '0') ++j;
            i = j;
            continue;
        }
        // Works byte by byte; a UTF-8 character becomes several literal tokens that join up again
        // when printed in order.
        toks.push_back({'l', 0, std::string(1, c)});
        ++i;
    }
    std::string o;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        switch (t.art) {
        case 'l': o += t.text; break;
        case 'd':
            if (t.n == 1) o += std::to_string(d.tag);
            else if (t.n == 2) o += zweistellig(d.tag);
            else if (t.n == 3) o += tageKurz[konv::wochentag(x) - 1];
            else o += tage[konv::wochentag(x) - 1];
            break;
        case 'm': {
            // minutes right after hours or right before seconds
            bool minuten = false;
            // Finds the nearest token to the left that is not a literal. In "TT.MM.JJJJ hh:mm" the
            // first pair has a day before it and a year after it, so it is the month; the second
            // has hours before it, so it is minutes.
            for (size_t j = i; j-- > 0;) {
                if (toks[j].art == 'l') continue;
                minuten = toks[j].art == 'h' || (toks[j].art == 'e' && toks[j].text == "h");
                break;
            }
            for (size_t j = i + 1; !minuten && j < toks.size(); ++j) {
                if (toks[j].art == 'l') continue;
                minuten = toks[j].art == 's';
                break;
            }
            // Three or more letters are a month name even next to hours, as minutes have no such
            // form.
            if (minuten && t.n <= 2) o += t.n == 1 ? std::to_string(d.minute) : zweistellig(d.minute);
            else if (t.n == 1) o += std::to_string(d.monat);
            else if (t.n == 2) o += zweistellig(d.monat);
            else if (t.n == 3) o += monateKurz[d.monat - 1];
            else if (t.n == 5) o += std::string(monate[d.monat - 1]).substr(0, 1);
            else o += monate[d.monat - 1];
            break;
        }
        case 'y':
            // One or two letters print the last two digits, so 2005 becomes 05; longer runs print
            // the full year.
            if (t.n <= 2) o += zweistellig(d.jahr % 100);
            else o += std::to_string(d.jahr);
            break;
        case 'h': {
            int h = d.stunde;
            // Maps 0 and 12 to 12 and 13 to 1, as a twelve-hour clock has no hour 0.
            if (ampm) h = h % 12 == 0 ? 12 : h % 12;
            o += t.n == 1 ? std::to_string(h) : zweistellig(h);
            break;
        }
        case 's': o += t.n == 1 ? std::to_string(d.sekunde) : zweistellig(d.sekunde); break;
        case 'e': {
            // Rounds to whole seconds before the division cuts off the rest, so that a binary
            // fraction just below a full hour does not lose that hour. 1.5 days are 129600
            // seconds, which "[h]" prints as 36 and "[m]" as 2160.
            double sek = std::round(x * 86400.0);
            long long v = t.text == "h" ? static_cast<long long>(sek / 3600) : t.text == "m" ? static_cast<long long>(sek / 60) : static_cast<long long>(sek);
            std::string z = std::to_string(v);
            while (static_cast<int>(z.size()) < t.n) z = "0" + z;
            o += z;
            break;
        }
        case 'a':
            if (t.n == 5) o += d.stunde < 12 ? "AM" : "PM";
            else o += d.stunde < 12 ? "A" : "P";
            break;
        }
    }
    return o;
}

// Splits the code into text before the digits (vor), the placeholders (kern) and text after them
// (nach), then scales, rounds and puts the result together. Whichever separators the code uses,
// the output has "." between thousands and "," before decimals.
std::string zahlFormat(double x, const std::string& f, bool ohneVorzeichen) {
    // literals before and after the digit placeholders
    std::string vor, nach, kern;
    int prozent = 0;
    bool inKern = false, kernFertig = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        std::string lit;
        if (c == '"') {
            size_t e = f.find('"', i + 1);
            lit = f.substr(i + 1, (e == std::string::npos ? f.size() : e) - i - 1);
            // Stops on the closing quote, since the loop's own increment steps over it; the same
            // holds for the bracket below.
            i = e == std::string::npos ? f.size() : e;
        } else if (c == '\\' && i + 1 < f.size()) {
            lit = std::string(1, f[++i]);
        } else if (c == '_' && i + 1 < f.size()) {
            // "_x" reserves the width of the character x; plain text can show that as one blank.
            // The fill character after "*" is dropped together with its star.
            ++i;
            lit = " ";
        } else if (c == '*' && i + 1 < f.size()) {
            ++i;
        } else if (c == '[') {
            size_t e = f.find(']', i);
            i = e == std::string::npos ? f.size() : e;
        } else if (c == '%') {
            ++prozent;
            lit = "%";
        } else if (c == '0' || c == '#' || c == '?' ||
                   ((c == '.' || c == ',') && (inKern || (i + 1 < f.size() && (f[i + 1] == '0' || f[i + 1] == '#')))) ||
                   ((c == 'E' || c == 'e') && inKern && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-'))) {
            if (kernFertig) {
                continue;
            }
            inKern = true;
            kern += c;
            if (c == 'E' || c == 'e') {
                kern += f[++i];
            }
            continue;
        } else {
            lit = std::string(1, c);
        }
        // The first item that is not part of the digits closes the core and decides where text
        // goes from then on. In "ca. "0" kg" with quoted texts, the first text lands in vor and
        // the second in nach.
        if (inKern) {
            kernFertig = true;
            inKern = false;
        }
        if (kernFertig) nach += lit;
        else vor += lit;
    }
    // Each percent sign multiplies by 100, so 0.25 with "0%" shows 25%.
    for (int p = 0; p < prozent; ++p) x *= 100;
    // The sign is taken off here and put back on the last line, so rounding works on the magnitude
    // and the minus stands before the leading text.
    bool neg = x < 0;
    x = std::fabs(x);
    // A section without placeholders shows just its text, for example a dash chosen for zero.
    if (kern.empty()) return (neg && !ohneVorzeichen ? "-" : "") + vor + nach;
    // decimal separator: German codes use ",", English ones "."
    size_t letzterPunkt = kern.rfind('.'), letztesKomma = kern.rfind(',');
    char dez = ',', grp = '.';
    // The separator that comes last is the decimal one: the point in "#,##0.00", the comma in
    // "#.##0,00". A comma without any point is decimal, so "0,00" has two decimals.
    if (letzterPunkt != std::string::npos && (letztesKomma == std::string::npos || letzterPunkt > letztesKomma)) {
        dez = '.';
        grp = ',';
        // "#.##0" and "#.###" without a comma are German thousands groups,
        // not three decimals
        if (letztesKomma == std::string::npos) {
            std::string m = kern.substr(0, kern.find_first_of("Ee"));
            size_t erster = m.find('.');
            // Grouping needs nothing but "#" before the first point and exactly three "#" or "0"
            // after each point. "#.##0" passes; "0.000" fails at its leading 0 and keeps three
            // decimals.
            bool gruppe = erster > 0 && m.find_first_not_of('#') >= erster;
            for (size_t p = erster; gruppe && p != std::string::npos;) {
                size_t q = m.find('.', p + 1);
                std::string teil = m.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
                gruppe = teil.size() == 3 && teil.find_first_not_of("#0") == std::string::npos;
                p = q;
            }
            if (gruppe) {
                dez = ',';
                grp = '.';
            }
        }
    }
    size_t ePos = kern.find_first_of("Ee");
    std::string mantisse = kern.substr(0, ePos);
    size_t dp = mantisse.find(dez);
    std::string ganz = mantisse.substr(0, dp), bruch = dp == std::string::npos ? "" : mantisse.substr(dp + 1);
    bool gruppieren = false;
    {
        size_t g = ganz.find(grp);
        gruppieren = g != std::string::npos && g + 1 < ganz.size();
        // trailing separators scale by 1000
        while (!ganz.empty() && ganz.back() == grp) {
            x /= 1000;
            ganz.pop_back();
        }
    }
    // Counts one kind of placeholder; "*" as art counts all three kinds.
    auto stellen = [](const std::string& s, char art) {
        int n = 0;
        for (char c : s)
            if (c == art || (art == '*' && (c == '0' || c == '#' || c == '?'))) ++n;
        return n;
    };
    // The limit of 30 decimals keeps the output within buf: the largest double has 309 digits
    // before the point.
    int nBruch = std::min(stellen(bruch, '*'), 30);
    int minGanz = stellen(ganz, '0');
    int exp = 0;
    if (ePos != std::string::npos) {
        // Zero has no logarithm and keeps exponent 0. Otherwise x is scaled to as many integer
        // digits as the code has placeholders: 12345 with "0,00E+00" gets exponent 4 and becomes
        // 1.2345.
        if (x != 0) {
            exp = static_cast<int>(std::floor(std::log10(x)));
            int intDigits = std::max(1, stellen(ganz, '*'));
            exp -= intDigits - 1;
            x /= std::pow(10.0, exp);
        }
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", nBruch, x);
    std::string s = buf;
    // rounding by snprintf is half to even on the binary value; use half away from zero on 15 digits
    {
        double skal = std::pow(10.0, nBruch);
        char b2[64];
        // Going through 15 significant digits removes binary noise before rounding. For 1.005 and
        // two decimals the product is slightly below 100.5; as text it reads 100.5, rounds to 101
        // and gives 1,01.
        std::snprintf(b2, sizeof b2, "%.15g", x * skal);
        double r = std::round(std::strtod(b2, nullptr)) / skal;
        std::snprintf(buf, sizeof buf, "%.*f", nBruch, r);
        s = buf;
    }
    std::string ip = s.substr(0, s.find('.')), fp = nBruch ? s.substr(s.find('.') + 1) : "";
    // Without a "0" before the separator a zero integer part vanishes: 0.5 with "#,0" prints as
    // ,5.
    if (ip == "0" && minGanz == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minGanz) ip = "0" + ip;
    if (gruppieren) {
        std::string g;
        int n = 0;
        for (size_t i = ip.size(); i-- > 0;) {
            g.insert(g.begin(), ip[i]);
            // The test on i prevents a point in front of the first digit: 123456 becomes 123.456.
            if (++n % 3 == 0 && i > 0) g.insert(g.begin(), '.');
        }
        ip = g;
    }
    // optional fraction digits (#) drop their trailing zeros
    int pflicht = stellen(bruch, '0');
    int optional = nBruch;
    {
        int cnt = 0;
        for (char c : bruch)
            if (c == '0' || c == '#' || c == '?') {
                ++cnt;
                // The last "0" fixes how many digits must stay. With "0##" it is the first of
                // three, so two are optional, and the digits 500 shrink to 5.
                if (c == '0') optional = nBruch - cnt;
            }
        (void)pflicht;
    }
    while (static_cast<int>(fp.size()) > nBruch - optional && !fp.empty() && fp.back() == '0') fp.pop_back();
    std::string r = ip;
    // The comma stays even when all optional digits are gone: 5 with "0,##" prints as "5,".
    if (!bruch.empty() && (!fp.empty() || dp != std::string::npos)) {
        if (!fp.empty() || bruch.find('0') != std::string::npos) r += ",";
        else r += ",";
        r += fp;
    }
    if (ePos != std::string::npos) {
        r += "E";
        // "E+" shows the sign of either direction, "E-" just a minus. The zeros behind it set the
        // minimum width, so exponent 4 with "E+00" prints as E+04.
        r += exp < 0 ? "-" : (kern[ePos + 1] == '+' ? "+" : "");
        std::string e = std::to_string(std::abs(exp));
        int minE = stellen(kern.substr(ePos + 2), '0');
        while (static_cast<int>(e.size()) < minE) e = "0" + e;
        r += e;
    }
    // A value that rounds to zero loses its minus: -0.001 with "0,00" prints as 0,00.
    bool alleNull = r.find_first_not_of("0,.E+-") == std::string::npos;
    return ((neg && !ohneVorzeichen && !alleNull) ? "-" : "") + vor + r + nach;
}

} // namespace

// Picks the section for the sign of x, then hands it to the general form, datumFormat or
// zahlFormat. The result is empty when a date code meets a number outside the calendar.
std::optional<std::string> formatiereZahl(double x, std::string_view format) {
    auto teile = abschnitte(format);
    std::string f = teile[0];
    bool ohneVorzeichen = false;
    if (teile.size() >= 2 && x < 0) {
        f = teile[1];
        // The section for negative numbers brings its own marking, so no minus is added: -5 with
        // "0;(0)" prints as (5). With a single section the minus is kept.
        ohneVorzeichen = true;
    } else if (teile.size() >= 3 && x == 0) {
        f = teile[2];
    }
    std::string k;
    for (char c : f) k += kleinAscii(c);
    if (k.empty() || k == "general" || k == "standard" || k == "@") return konv::zahlZuText(x, 10, ',');
    // The test looks at the chosen section, not at the whole code, so sections of one format may
    // differ in kind.
    if (istDatumsFormat(f)) {
        if (x < 0 || x >= 2958466) return std::nullopt; // before 1900 or after 9999: no date to show
        return datumFormat(x, f);
    }
    return zahlFormat(x, f, ohneVorzeichen);
}

} // namespace tembra::xl
