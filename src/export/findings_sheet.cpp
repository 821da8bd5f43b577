#include "findings_sheet.hpp"

#include "checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fiskora::exporting {
namespace {

// An amount as the page writes it: "1.234.567,5", dots between thousands, a
// decimal comma and at most `decimals` decimals.
std::string id_number(double value, int decimals = 2) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(std::fabs(value) * scale) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    std::string digits(buffer);
    std::string fraction;
    if (const auto point = digits.find('.'); point != std::string::npos) {
        fraction = digits.substr(point + 1);
        digits.erase(point);
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
    }
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += '.';
        }
        text += digits[i];
    }
    if (!fraction.empty()) {
        text += "," + fraction;
    }
    // A negative amount keeps its sign even where it rounds to nought, as the page writes it.
    return (std::signbit(value) ? "-" : "") + text;
}

// "Rp 1.250.000", whole rupiah, with the no-break space the page uses.
std::string rupiah(double value) {
    const double whole = std::round(value);
    return (std::signbit(whole) ? "-" : "") + std::string("Rp\xC2\xA0") +
           id_number(std::fabs(whole), 0);
}

// "22%", "12,5%".
std::string rate_text(double rate) {
    return id_number(std::round(rate * 10000) / 100) + "%";
}

// "11,00%": two decimals, no grouping.
std::string fixed_percent(double ratio) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", ratio * 100);
    std::string text(buffer);
    std::replace(text.begin(), text.end(), '.', ',');
    return text + "%";
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// ---------------------------------------------------------------- SPT Masa PPN

std::string vat_result(double n) {
    return n < 0 ? "lebih bayar " + id_number(-n) : "kurang bayar " + id_number(n);
}

void vat_findings(const WorkbookInput& input, std::vector<Finding>& out) {
    const std::string paper(sheet_names[0]);
    for (const int year : input.years) {
        std::vector<Finding> rate, kurang, lebih;
        for (int m = 0; m < 12; ++m) {
            const auto* document = input.documents.month(m, year);
            if (document == nullptr) {
                continue;
            }
            const auto period = period_key(m, year);
            const auto v = vat_month(*document, year, m);
            if (v.rate_fits == false) {
                rate.push_back({paper, period, "Penyerahan Terutang: PPN",
                                "Tarif efektif PPN \xC3\xB7 DPP " + fixed_percent(v.rate) +
                                    "; tarif yang berlaku: " + vat_rate_label(year, m) +
                                    " (toleransi pembulatan per faktur Rp 1.000 atau 0,05% DPP)."});
            }
            const bool on_lebih = v.computed < 0;
            if (v.differs) {
                std::vector<std::string> lines = {
                    "Menurut hitungan (PPN dipungut sendiri \xE2\x88\x92 PPN disetor dimuka "
                    "\xE2\x88\x92 (PM dapat dikreditkan + kompensasi masa sebelumnya)):",
                    id_number(v.own) + " \xE2\x88\x92 " + id_number(v.advance) + " \xE2\x88\x92 (" +
                        id_number(v.input_credit) + " + " + id_number(v.brought_forward) +
                        ") = " + vat_result(v.computed),
                    "Diisi (Kurang Bayar \xE2\x88\x92 Lebih Bayar): " + vat_result(v.declared),
                    "Selisih: " + id_number(v.declared - v.computed),
                };
                if (v.corrected) {
                    lines.push_back("Selisih Pembetulan (tidak diperiksa): " +
                                    id_number(v.correction));
                }
                (on_lebih ? lebih : kurang)
                    .push_back({paper, period, on_lebih ? "PPN Lebih Bayar" : "PPN Kurang Bayar",
                                joined(lines)});
            }
            if (!(v.differs && !on_lebih)) {
                const auto paid =
                    vat_payment_check(input.documents.payments, period, v.kurang_bayar);
                if (paid && paid->differs) {
                    kurang.push_back({paper, period, "PPN Kurang Bayar",
                                      "Kurang bayar " + id_number(paid->due) +
                                          " belum dibayar sejumlah itu: pembayaran PPN masa " +
                                          period + " tercatat " + id_number(paid->paid) + "."});
                }
            }
        }
        // In the order of the paper's rows.
        for (auto* list : {&rate, &kurang, &lebih}) {
            out.insert(out.end(), list->begin(), list->end());
        }
    }
}

// ---------------------------------------------------------------- SPT Tahunan

std::string loss_text(const LossSchedule& schedule) {
    std::string missing;
    if (!schedule.missing_years.empty()) {
        missing = " SPT Tahunan ";
        for (std::size_t i = 0; i < schedule.missing_years.size(); ++i) {
            missing += (i > 0 ? ", " : "") + std::to_string(schedule.missing_years[i]);
        }
        missing += " belum ada di data.";
    }
    std::vector<std::string> lines = {"Kompensasi kerugian " + id_number(schedule.claimed) +
                                      " melebihi sisa kerugian fiskal lima tahun sebelumnya (" +
                                      id_number(schedule.available) + ")." + missing};
    for (const auto& l : schedule.lines) {
        lines.push_back("Rugi " + std::to_string(l.year) + ": " + id_number(l.loss) +
                        ", dipakai sebelumnya " + id_number(l.used_before) + ", tahun ini " +
                        id_number(l.used) + ", sisa " + id_number(l.left) + " (batas " +
                        std::to_string(l.year + 5) + ")");
    }
    return joined(lines);
}

// The lines of a year's income-tax check that fails; empty when it agrees.
std::vector<std::string> income_tax_lines(int year, const Statement& s,
                                          const TaxSettings& settings) {
    const bool final_regime = settings.regime(year) == "final";
    const double turnover = s.at("peredaran_usaha");
    const double typed = s.at(final_regime ? "pph_final" : "pph_terutang");
    const auto tax = income_tax_working(year, turnover, s.at("penghasilan_kena_pajak"), settings);
    std::vector<std::string> lines;
    bool fails = false;
    if (!tax) {
        lines = {"Tarif PPh Badan tahun " + std::to_string(year) +
                     " tidak ada dalam tabel: tidak dapat dihitung",
                 "Diisi: " + id_number(typed)};
        fails = true;
    } else {
        std::string working;
        if (final_regime) {
            working = "PPh Final 0,5% \xC3\x97 peredaran bruto " + id_number(turnover);
        } else if (!tax->facility) {
            working = "PKP " + id_number(tax->pkp) + " \xC3\x97 " + rate_text(tax->rate);
        } else {
            working = "PKP " + id_number(tax->pkp) + ": " + id_number(tax->halved) + " \xC3\x97 " +
                      rate_text(tax->rate / 2) + " (Pasal 31E)";
            if (tax->pkp - tax->halved > 0) {
                working +=
                    " + " + id_number(tax->pkp - tax->halved) + " \xC3\x97 " + rate_text(tax->rate);
            }
        }
        lines = {"Menurut hitungan: " + id_number(tax->tax), working, "Diisi: " + id_number(typed)};
        if (std::fabs(typed - tax->tax) > 1) {
            lines.push_back("Selisih: " + id_number(typed - tax->tax));
            fails = true;
        }
    }
    if (const auto limits = final_regime_limits(year, turnover, settings)) {
        if (limits->over_turnover) {
            lines.push_back("Peredaran bruto melebihi Rp 4.800.000.000: tahun pajak berikutnya "
                            "dikenai tarif umum.");
            fails = true;
        }
        if (limits->past_allowed) {
            lines.push_back("PPh Final 0,5% hanya sampai tahun " +
                            std::to_string(limits->last_allowed_year) + " (mulai " +
                            std::to_string(limits->first_year) +
                            "); tahun ini dikenai tarif umum.");
            fails = true;
        }
    }
    return fails ? lines : std::vector<std::string>{};
}

void annual_findings(const WorkbookInput& input, std::vector<Finding>& out) {
    const std::string paper(sheet_names[1]);
    const auto settings = read_tax_settings(input.documents.tax_settings);
    std::map<int, Statement> statements;
    std::map<int, std::pair<double, double>> returns; // every stored year, for the losses
    for (const auto& [year, document] : input.documents.tahunan) {
        auto s = derive_statement(at_path(document, "laporan_keuangan"));
        returns[year] = {s.at("penghasilan_netto_fiskal"), s.at("kompensasi_kerugian_fiskal")};
        statements.emplace(year, std::move(s));
    }
    const auto& payments = input.documents.payments;
    for (const int year : input.years) {
        const auto it = statements.find(year);
        if (it == statements.end()) {
            continue;
        }
        const auto& s = it->second;
        const auto period = std::to_string(year);
        const auto schedule = loss_schedule(returns, year);
        if (schedule.excess > 0.5) {
            out.push_back({paper, period, "Kompensasi Kerugian Fiskal", loss_text(schedule)});
        }
        const bool final_regime = settings.regime(year) == "final";
        const auto tax_lines = income_tax_lines(year, s, settings);
        if (!tax_lines.empty() && !final_regime) {
            out.push_back({paper, period, "PPh Terutang", joined(tax_lines)});
        }
        if (const auto c = pph25_check(payments, year, s.at("kredit_pph_25")); c && c->differs) {
            out.push_back({paper, period, "Kredit PPh Pasal 25",
                           "Kredit PPh Pasal 25 " + id_number(c->due) + "; angsuran " + period +
                               " tercatat di Pembayaran Pajak: " + id_number(c->paid)});
        }
        if (const auto c = pph29_check(payments, year, s); c && c->differs) {
            out.push_back({paper, period, "PPh Pasal 29 (Kurang Bayar)",
                           "PPh Pasal 29 " + period + " " + id_number(c->due) +
                               "; dibayar (Pembayaran Pajak, masa " + period +
                               "): " + id_number(c->paid)});
        }
        if (!tax_lines.empty() && final_regime) {
            out.push_back({paper, period, "PPh Final", joined(tax_lines)});
        }
    }
}

// ---------------------------------------------------------------- Equalisasi

void equalisation_findings(const WorkbookInput& input, std::vector<Finding>& out) {
    const std::string paper(sheet_names[2]);
    for (const int year : input.years) {
        const double vat = annual_vat_turnover(input.documents, year);
        const auto* document = input.documents.annual(year);
        const double annual =
            document == nullptr
                ? 0
                : read_amount(at_path(*document, "laporan_keuangan.peredaran_usaha"));
        double items = 0;
        int count = 0;
        for (const auto& item : input.documents.items) {
            if (item.year == year) {
                items += item.amount;
                ++count;
            }
        }
        const double difference = vat - annual;
        const double unexplained = difference - items;
        if (vat == 0 && annual == 0 && count == 0) {
            continue; // nothing to reconcile
        }
        // What the year lacks for a full comparison.
        int months_missing = 0;
        for (int m = 0; m < 12; ++m) {
            months_missing += input.documents.month(m, year) == nullptr ? 1 : 0;
        }
        std::vector<std::string> missing;
        const bool no_annual = document == nullptr && months_missing < 12;
        if (no_annual) {
            missing.push_back("SPT Tahunan belum ada");
        }
        if (months_missing > 0) {
            missing.push_back(std::to_string(months_missing) + " bulan belum diisi");
        }
        const bool reconciled = std::fabs(unexplained) < 0.005;
        if (reconciled && missing.empty()) {
            continue;
        }
        std::string lacks;
        for (const auto& m : missing) {
            lacks += (lacks.empty() ? " " : "; ") + m;
        }
        if (!lacks.empty()) {
            lacks += ": selisih belum final.";
        }
        const std::string text =
            no_annual    ? "Omset SPT Masa PPN " + rupiah(difference) + " belum dapat dibandingkan."
            : reconciled ? std::string("Selisih omset sudah dijelaskan.")
                         : "Selisih omset " + rupiah(difference) + ", pos rekonsiliasi " +
                               rupiah(items) + ": " + rupiah(unexplained) + " belum dijelaskan.";
        out.push_back({paper, std::to_string(year), "Selisih yang belum dijelaskan", text + lacks});
    }
}

// ---------------------------------------------------------------- Rasio Keuangan

// "1.234,50": two decimals always, as the ratio view shows a ratio.
std::string two_decimals(double value) {
    auto text = id_number(value, 2);
    const auto comma = text.find(',');
    const auto decimals = comma == std::string::npos ? 0 : text.size() - comma - 1;
    return text + (comma == std::string::npos ? ",00" : decimals == 1 ? "0" : "");
}

// The years outside their benchmark, ratio by ratio, as the ratio view lists them.
void ratio_findings(const WorkbookInput& input, std::vector<Finding>& out) {
    const std::string paper(sheet_names[3]);
    for (const auto& row : ratio_rows()) {
        const auto benchmark = input.documents.benchmarks.find(row.id);
        if (row.formula.empty() || benchmark == input.documents.benchmarks.end()) {
            continue;
        }
        const auto unit = row.percentage ? "%" : "";
        for (const int year : input.years) {
            const auto* document = input.documents.annual(year);
            if (document == nullptr) {
                continue;
            }
            const auto value =
                ratio_value(row.formula, derive_statement(at_path(*document, "laporan_keuangan")));
            if (!value) {
                continue; // "n/a" is not compared
            }
            const auto& b = benchmark->second.for_year(year);
            const auto side = benchmark_side(*value, b);
            if (side == "within") {
                continue;
            }
            const bool risky = benchmark_risky(side, row.lower_is_better);
            std::string shown = two_decimals(b.value) + unit;
            if (b.tolerance != 0) {
                shown += " \xC2\xB1 " + two_decimals(b.tolerance);
            }
            out.push_back({paper, std::to_string(year), std::string(row.label),
                           two_decimals(*value) + unit +
                               (side == "below" ? " di bawah" : " di atas") + " benchmark " +
                               shown + (risky ? " (berisiko)" : "")});
        }
    }
}

std::size_t chars(std::string_view text) {
    std::size_t n = 0;
    for (const unsigned char c : text) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

} // namespace

std::vector<Finding> collect_findings(const WorkbookInput& input) {
    std::vector<Finding> out;
    if (input.includes(sheet_names[0])) {
        vat_findings(input, out);
    }
    if (input.includes(sheet_names[1])) {
        annual_findings(input, out);
    }
    if (input.includes(sheet_names[2])) {
        equalisation_findings(input, out);
    }
    if (input.includes(sheet_names[3])) {
        ratio_findings(input, out);
    }
    return out;
}

void write_findings_rows(lxw_workbook* wb, lxw_worksheet* ws, const std::vector<Finding>& findings,
                         lxw_row_t heading_row, lxw_format* heading) {
    constexpr double text_width = 100;
    lxw_format* top = workbook_add_format(wb);
    format_set_align(top, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* wrapped = workbook_add_format(wb);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(wrapped);
    const char* headings[] = {"Kertas Kerja", "Masa/Tahun", "Baris", "Temuan"};
    for (lxw_col_t col = 0; col < 4; ++col) {
        worksheet_write_string(ws, heading_row, col, headings[col], heading);
    }
    lxw_row_t row = heading_row + 1;
    if (findings.empty()) {
        worksheet_write_string(ws, row, 0, "Tidak ada temuan: semua pemeriksaan sesuai.", nullptr);
    }
    std::size_t widths[3] = {12, 10, 10};
    for (const auto& f : findings) {
        worksheet_write_string(ws, row, 0, f.paper.c_str(), top);
        worksheet_write_string(ws, row, 1, f.period.c_str(), top);
        worksheet_write_string(ws, row, 2, f.row.c_str(), top);
        worksheet_write_string(ws, row, 3, f.text.c_str(), wrapped);
        widths[0] = std::max(widths[0], chars(f.paper));
        widths[1] = std::max(widths[1], chars(f.period));
        widths[2] = std::max(widths[2], chars(f.row));
        // Rows are not fitted to wrapped text by every spreadsheet: a height for its lines.
        double lines = 0;
        std::size_t start = 0;
        for (;;) {
            const auto end = f.text.find('\n', start);
            const auto line = std::string_view(f.text).substr(
                start, end == std::string::npos ? std::string::npos : end - start);
            lines += std::max(1.0, std::ceil(static_cast<double>(chars(line)) / text_width));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        worksheet_set_row(ws, row, 15 * lines, nullptr);
        ++row;
    }
    for (lxw_col_t col = 0; col < 3; ++col) {
        // Room for the bold headings and the spreadsheet's wider glyphs.
        worksheet_set_column(ws, col, col, static_cast<double>(widths[col]) * 1.15 + 3, nullptr);
    }
    worksheet_set_column(ws, 3, 3, text_width, nullptr);
}

} // namespace fiskora::exporting
