#pragma once
// Worksheet functions the engine knows (internal to xl).
#include <cstdint>
#include <string>

namespace tembra::xl {

enum Fn : uint16_t {
    F_UNBEKANNT = 0,
    F_IF, F_IFERROR, F_IFNA, F_AND, F_OR, F_NOT, F_TRUE, F_FALSE, F_XOR,
    F_ABS, F_INT, F_TRUNC, F_ROUND, F_ROUNDUP, F_ROUNDDOWN, F_MOD, F_SIGN, F_SQRT, F_POWER,
    F_EXP, F_LN, F_LOG, F_LOG10, F_PI, F_FLOOR, F_CEILING, F_PRODUCT, F_SUMSQ,
    F_MIN, F_MAX, F_SUM, F_AVERAGE, F_COUNT, F_COUNTA, F_COUNTBLANK, F_COUNTIF, F_SUMIF, F_AVERAGEIF,
    F_SUMPRODUCT,
    F_CHOOSE, F_INDEX, F_MATCH, F_VLOOKUP, F_HLOOKUP, F_LOOKUP, F_ROW, F_COLUMN, F_ROWS, F_COLUMNS,
    F_DATE, F_TIME, F_YEAR, F_MONTH, F_DAY, F_HOUR, F_MINUTE, F_SECOND, F_WEEKDAY, F_DATEVALUE,
    F_TIMEVALUE, F_TODAY, F_NOW,
    F_VALUE, F_TEXT, F_LEFT, F_RIGHT, F_MID, F_LEN, F_UPPER, F_LOWER, F_TRIM, F_CONCATENATE, F_CONCAT,
    F_EXACT, F_FIND, F_SEARCH, F_REPT, F_SUBSTITUTE, F_N, F_T,
    F_OFFSET, F_EDATE, F_EOMONTH, F_DAYS, F_ISODD, F_ISEVEN, F_SUMIFS, F_COUNTIFS,
    F_ISBLANK, F_ISNUMBER, F_ISTEXT, F_ISERROR, F_ISERR, F_ISNA, F_ISLOGICAL, F_NA,
    F_ANZAHL
};

// The function's number by its upper-case English name; F_UNBEKANNT when
// the engine does not know it (it then computes to #NAME?).
uint16_t funktionsNummer(const std::string& gross);

} // namespace tembra::xl
