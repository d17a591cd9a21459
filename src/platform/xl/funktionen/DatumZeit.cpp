// Dates and times: DATE, YEAR, WEEKDAY, EDATE, DATEVALUE.
#include "platform/xl/Rechnen.h"

#include "platform/core/Konvertierung.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tembra::xl::rechnen {

namespace {

// Which of the functions a helper shared by several of them computes.
enum Variante : uint8_t { V_TIMEVALUE, V_DATEVALUE, V_EOMONTH, V_EDATE };

EW fnDATE(Args& a) {
    EW f;
    double j, m, t;
    if (!a.zahl(0, j, f) || !a.zahl(1, m, f) || !a.zahl(2, t, f)) return f;
    j = std::trunc(j);
    if (j < 0 || j >= 10000) return EW::fehler(FehlerCode::Zahl);
    if (j < 1900) j += 1900;
    if (std::fabs(m) > 1e6 || std::fabs(t) > 1e8) return EW::fehler(FehlerCode::Zahl);
    double n = konv::tagNummer(static_cast<int>(j), static_cast<int>(std::trunc(m)), static_cast<int>(std::trunc(t)));
    if (n < 0) return EW::fehler(FehlerCode::Zahl);
    return EW::zahl(n);
}

EW fnTIME(Args& a) {
    EW f;
    double h, m, s;
    if (!a.zahl(0, h, f) || !a.zahl(1, m, f) || !a.zahl(2, s, f)) return f;
    double sek = std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s);
    if (sek < 0) return EW::fehler(FehlerCode::Zahl);
    return EW::zahl(std::fmod(sek, 86400.0) / 86400.0);
}

// YEAR, MONTH, DAY, HOUR, MINUTE, SECOND: part 0 to 5 of a day number
EW datumsTeil(const Args& a, int teil) {
    double z;
    EW f;
    if (!a.zahl(0, z, f)) return f;
    if (z < 0 || z >= kTageBis10000) return EW::fehler(FehlerCode::Zahl);
    auto d = konv::zerlege(z);
    switch (teil) {
    case 0: return EW::zahl(d.jahr);
    case 1: return EW::zahl(d.monat);
    case 2: return EW::zahl(d.tag);
    case 3: return EW::zahl(d.stunde);
    case 4: return EW::zahl(d.minute);
    default: return EW::zahl(d.sekunde);
    }
}

EW fnYEAR(Args& a) {
    return datumsTeil(a, 0);
}

EW fnMONTH(Args& a) {
    return datumsTeil(a, 1);
}

EW fnDAY(Args& a) {
    return datumsTeil(a, 2);
}

EW fnHOUR(Args& a) {
    return datumsTeil(a, 3);
}

EW fnMINUTE(Args& a) {
    return datumsTeil(a, 4);
}

EW fnSECOND(Args& a) {
    return datumsTeil(a, 5);
}

EW fnWEEKDAY(Args& a) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f)) return f;
    z2 = 1;
    if (!a.ausgelassen(1) && !a.zahl(1, z2, f)) return f;
    if (z1 < 0 || z1 >= kTageBis10000) return EW::fehler(FehlerCode::Zahl);
    int w = konv::wochentag(z1); // 1 = Sunday
    int typ = static_cast<int>(std::clamp(ganz(z2), -100L, 100L));
    switch (typ) {
    case 1: case 17: return EW::zahl(w);
    case 2: case 11: return EW::zahl((w + 5) % 7 + 1);
    case 3: return EW::zahl((w + 5) % 7);
    case 12: case 13: case 14: case 15: case 16: {
        int start = typ - 10; // 2 = Tuesday ... 6 = Saturday, as Monday = 1
        int montag1 = (w + 5) % 7 + 1;
        return EW::zahl((montag1 - start + 7) % 7 + 1);
    }
    default: return EW::fehler(FehlerCode::Zahl);
    }
}

// DATEVALUE, TIMEVALUE
EW ausDatumsText(Args& a, Variante fn) {
    EW v = a.wert(0);
    if (v.istFehler()) return v;
    if (v.t != EW::Text) return EW::fehler(FehlerCode::Wert);
    std::string s = konv::trimme(v.s);
    if (fn == V_TIMEVALUE) {
        // the time of day only: "24:00" is 0
        if (auto t = konv::leseZeit(s)) return EW::zahl(*t - std::floor(*t));
        if (auto d = konv::leseDatum(s)) return EW::zahl(*d - std::floor(*d));
        return EW::fehler(FehlerCode::Wert);
    }
    if (auto d = konv::leseDatum(s)) return EW::zahl(std::floor(*d));
    double z;
    if (s.find_first_of(".-/") != std::string::npos && textZuZahl(s, z) && !konv::leseZahl(s)) return EW::zahl(std::floor(z));
    return EW::fehler(FehlerCode::Wert);
}

EW fnDATEVALUE(Args& a) { return ausDatumsText(a, V_DATEVALUE); }
EW fnTIMEVALUE(Args& a) { return ausDatumsText(a, V_TIMEVALUE); }

EW fnTODAY(Args&) {
    return EW::zahl(konv::heute());
}

EW fnNOW(Args&) {
    return EW::zahl(konv::jetzt());
}

// EDATE, EOMONTH
EW monateWeiter(Args& a, Variante fn) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
    if (z1 < 0 || z1 >= kTageBis10000 || std::fabs(z2) > 1e6) return EW::fehler(FehlerCode::Zahl);
    auto d = konv::zerlege(std::floor(z1));
    int monat = d.monat + static_cast<int>(ganz(z2));
    double letzter = konv::tagNummer(d.jahr, monat + 1, 0);
    double n = fn == V_EOMONTH ? letzter : std::min(konv::tagNummer(d.jahr, monat, d.tag), letzter);
    if (n < 0) return EW::fehler(FehlerCode::Zahl);
    return EW::zahl(n);
}

EW fnEDATE(Args& a) { return monateWeiter(a, V_EDATE); }
EW fnEOMONTH(Args& a) { return monateWeiter(a, V_EOMONTH); }

EW fnDAYS(Args& a) {
    EW f;
    double z1 = 0, z2 = 0;
    if (!a.zahl(0, z1, f) || !a.zahl(1, z2, f)) return f;
    return EW::zahl(z1 - z2); // with the times, as LibreOffice computes it
}

} // namespace

// {name, fewest and most arguments, function[, fast path[, traits]]}
const std::vector<Funktionseintrag>& datumZeitFunktionen() {
    static const std::vector<Funktionseintrag> tabelle = {
        {"DATE", 3, 3, fnDATE},
        {"TIME", 3, 3, fnTIME, Schnellweg::Zeit},
        {"YEAR", 1, 1, fnYEAR},
        {"MONTH", 1, 1, fnMONTH},
        {"DAY", 1, 1, fnDAY},
        {"HOUR", 1, 1, fnHOUR},
        {"MINUTE", 1, 1, fnMINUTE},
        {"SECOND", 1, 1, fnSECOND},
        {"WEEKDAY", 1, 2, fnWEEKDAY},
        {"DATEVALUE", 1, 1, fnDATEVALUE},
        {"TIMEVALUE", 1, 1, fnTIMEVALUE},
        {"TODAY", 0, kBeliebigViele, fnTODAY},
        {"NOW", 0, kBeliebigViele, fnNOW},
        {"EDATE", 2, 2, fnEDATE},
        {"EOMONTH", 2, 2, fnEOMONTH},
        {"DAYS", 2, 2, fnDAYS, Schnellweg::Keiner, kDateiVorsilbe},
    };
    return tabelle;
}

} // namespace tembra::xl::rechnen
