#include "beispieldaten/Ergebnisvorlagen.h"

#include "platform/core/Fehler.h"

#include <xlsxwriter.h>

#include <cstdio>

namespace tembra::beispieldaten {

namespace {

// "00:00-00:15" ... "23:45-00:00"
std::string viertelstunde(int i) {
    auto hhmm = [](int q) {
        char b[8];
        std::snprintf(b, sizeof b, "%02d:%02d", (q / 4) % 24, (q % 4) * 15);
        return std::string(b);
    };
    return hhmm(i) + "-" + hhmm(i + 1);
}

std::string zelle(int zeile, int spalte) { // 0-based, absolute with the sheet
    char b[32];
    lxw_rowcol_to_cell_abs(b, static_cast<lxw_row_t>(zeile), static_cast<lxw_col_t>(spalte), 1, 1);
    return b;
}

struct Vorlage {
    const char* name;
    bool zeilenweise; // days as rows (the row layout and the schedule)
    int o;            // places of the extra values before a day's label
};

void schreibe(const std::string& pfad, const Vorlage& v) {
    lxw_workbook* wb = workbook_new(pfad.c_str());
    if (!wb) throw Fehler(75, "Die Vorlage " + pfad + " lässt sich nicht anlegen.", "Beispieldaten");
    lxw_worksheet* daten = workbook_add_worksheet(wb, "Prognose");
    lxw_worksheet* info = workbook_add_worksheet(wb, "Info");
    lxw_format* kopf = workbook_add_format(wb);
    format_set_bold(kopf);
    format_set_bg_color(kopf, 0xDDEBF7);
    format_set_bottom(kopf, LXW_BORDER_THIN);
    lxw_format* wert = workbook_add_format(wb);
    format_set_num_format(wert, "0.000");
    lxw_format* fett = workbook_add_format(wb);
    format_set_bold(fett);

    const int o = v.o;
    const char* extra[] = {"TM", "TMAe", "Qhd"};
    const std::string blatt = "Prognose!";
    std::string kategorien, werte;
    if (!v.zeilenweise) {
        // column layout: labels in A(o+2) to A(o+97), a day per column from B
        for (int i = 0; i < o; ++i) worksheet_write_string(daten, static_cast<lxw_row_t>(i), 0, extra[i], fett);
        worksheet_set_row(daten, static_cast<lxw_row_t>(o), 18, kopf); // the days' labels are bold
        worksheet_write_string(daten, static_cast<lxw_row_t>(o), 0, "Zeit / Last in kW", kopf);
        for (int i = 0; i < 96; ++i) worksheet_write_string(daten, static_cast<lxw_row_t>(o + 1 + i), 0, viertelstunde(i).c_str(), fett);
        worksheet_set_column(daten, 0, 0, 18, nullptr);
        worksheet_set_column(daten, 1, 400, 11, wert);
        worksheet_freeze_panes(daten, static_cast<lxw_row_t>(o + 1), 1);
        kategorien = "=" + blatt + zelle(o + 1, 0) + ":" + zelle(o + 96, 0);
        werte = "=" + blatt + zelle(o + 1, 1) + ":" + zelle(o + 96, 1);
    } else {
        // row layout: labels in row 1 from column o+2, a day per row from row 2
        for (int i = 0; i < o; ++i) worksheet_write_string(daten, 0, static_cast<lxw_col_t>(i), extra[i], kopf);
        worksheet_write_string(daten, 0, static_cast<lxw_col_t>(o), "Tag / Last in kW", kopf);
        for (int i = 0; i < 96; ++i) worksheet_write_string(daten, 0, static_cast<lxw_col_t>(o + 1 + i), viertelstunde(i).c_str(), kopf);
        worksheet_set_row(daten, 0, 18, kopf);
        worksheet_set_column(daten, 0, static_cast<lxw_col_t>(o), o ? 9 : 16, nullptr);
        if (o) worksheet_set_column(daten, static_cast<lxw_col_t>(o), static_cast<lxw_col_t>(o), 16, nullptr);
        worksheet_set_column(daten, static_cast<lxw_col_t>(o + 1), static_cast<lxw_col_t>(o + 96), 12, wert);
        worksheet_freeze_panes(daten, 1, static_cast<lxw_col_t>(o + 1));
        kategorien = "=" + blatt + zelle(0, o + 1) + ":" + zelle(0, o + 96);
        werte = "=" + blatt + zelle(1, o + 1) + ":" + zelle(1, o + 96);
    }
    lxw_chart* ch = workbook_add_chart(wb, LXW_CHART_LINE);
    lxw_chart_series* reihe = chart_add_series(ch, kategorien.c_str(), werte.c_str());
    chart_series_set_name(reihe, "Erster Tag");
    chart_title_set_name(ch, "Lastgang des ersten Tages");
    chart_axis_set_name(ch->y_axis, "kW");
    chart_axis_set_name(ch->x_axis, "Viertelstunde");
    chart_legend_set_position(ch, LXW_CHART_LEGEND_NONE);
    // 456 x 346 pixels: narrower than the printable width of a portrait
    // page, also where a spreadsheet program draws the columns the chart
    // spans wider than this file's widths say, so it is never cut in two.
    lxw_chart_options lage{};
    lage.x_scale = 0.95;
    lage.y_scale = 1.2;
    // The chart stands where no cell the program writes can lie, for any
    // number of days, and prints on a page of its own: below the 96
    // quarter-hours in the column layout (the days run to the right), right
    // of the last quarter-hour in the row layouts (the days run down).
    if (!v.zeilenweise) {
        const auto zeile = static_cast<lxw_row_t>(o + 1 + 96 + 1);
        worksheet_insert_chart_opt(daten, zeile, 0, ch, &lage);
        lxw_row_t umbruch[] = {zeile, 0};
        worksheet_set_h_pagebreaks(daten, umbruch);
    } else {
        const auto spalte = static_cast<lxw_col_t>(o + 1 + 96 + 1);
        worksheet_insert_chart_opt(daten, 0, spalte, ch, &lage);
        lxw_col_t umbruch[] = {spalte, 0};
        worksheet_set_v_pagebreaks(daten, umbruch);
    }

    // the information sheet: captions at A2, A3 and B4, messages from B6 down
    worksheet_write_string(info, 1, 0, "enthaltene Kunden:", fett);
    worksheet_write_string(info, 2, 0, "Prognosezeitraum:", fett);
    worksheet_write_string(info, 3, 1, "bis", nullptr);
    worksheet_write_string(info, 4, 0, "Meldungen:", fett);
    worksheet_set_column(info, 0, 0, 22, nullptr);
    worksheet_set_column(info, 1, 1, 60, nullptr);
    worksheet_set_column(info, 2, 2, 22, nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw Fehler(75, "Die Vorlage " + pfad + " lässt sich nicht schreiben.", "Beispieldaten");
}

} // namespace

void schreibeErgebnisvorlagen(const std::string& ordner) {
    const Vorlage vorlagen[] = {{kVorlagen[0], false, 0}, {kVorlagen[1], false, 3}, {kVorlagen[2], true, 0},
                                {kVorlagen[3], true, 3}, {kVorlagen[4], true, 0}};
    for (const auto& v : vorlagen) schreibe(ordner + v.name, v);
}

} // namespace tembra::beispieldaten
