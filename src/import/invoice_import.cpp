#include "src/import/invoice_import.hpp"

#include "host/base/logger.hpp"
#include "src/import/beside.hpp"
#include "src/import/client_records.hpp"
#include "src/import/import_file.hpp"
#include "src/import/import_plan.hpp"
#include "src/import/import_write.hpp"
#include "src/import/invoice_file.hpp"
#include "src/import/invoice_rules.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fiskora::importing {
namespace {

std::string npwp_shown(const std::string& text) {
    return text.empty() ? "(kosong)" : text;
}

// The file's invoices and its SHA-256. The digest of a large file costs about
// as much as parsing it: it is worked out beside the parse, which keeps its
// own copy of the bytes.
Result<InvoiceFile> read_file(const std::filesystem::path& path, const std::string& name,
                              const std::optional<std::string>& expected_sha256,
                              std::string& hash) {
    auto bytes = read_import_file(path, name, max_import_file);
    if (!bytes) {
        return Error{bytes.error()};
    }
    Result<InvoiceFile> read = Error{""};
    run_beside([&] { hash = sha256_hex(bytes.value()); },
               [&] { read = read_invoice_file(bytes.value()); });
    if (expected_sha256 && *expected_sha256 != hash) {
        return Error{name + ": berkas berubah sejak pratinjau; buka pratinjaunya lagi"};
    }
    if (!read) {
        return Error{name + ": " + read.error()};
    }
    return read;
}

// The seller's NPWP in 16 digits, when it is the client's own.
Result<std::string> checked_seller(const std::string& name, const ClientRecords& client,
                                   const InvoiceFile& file) {
    const std::string client16 = npwp16(client.client_npwp);
    if (client16.empty()) {
        return Error{name + ": NPWP klien belum diisi dengan benar di Ticker Info (" +
                     npwp_shown(client.client_npwp) +
                     "); faktur hanya diimpor bila NPWP penjualnya sama"};
    }
    std::string seller16 = npwp16(file.seller_npwp);
    if (seller16.empty()) {
        return Error{name + ": NPWP penjual di berkas tidak terbaca (" +
                     npwp_shown(file.seller_npwp) + ")"};
    }
    if (seller16 != client16) {
        return Error{name + ": berkas ini faktur milik NPWP " + seller16 + ", bukan milik " +
                     (client.client_name.empty() ? std::string("klien ini") : client.client_name) +
                     " (NPWP " + client16 + "); tidak diimpor"};
    }
    return seller16;
}

nlohmann::json preview(const ImportSource& source, const std::string& path,
                       const ClientRecords& client, const ImportPlan& plan,
                       std::vector<std::string>& typed_months) {
    const InvoiceFile& file = source.file;
    auto months = month_previews(plan, client, typed_months);
    return {
        {"file",
         {{"name", source.name},
          {"path", path},
          {"sha256", source.sha256},
          {"format", file.format}}},
        {"seller_npwp", source.seller16},
        {"invoice_count", file.invoices.size()},
        {"line_count", file.line_count},
        {"new_count", plan.fresh.size()},
        {"duplicate_count", plan.duplicate_count},
        {"refused_count", file.refused.size()},
        {"months", std::move(months)},
        {"duplicates", plan.duplicates},
        {"refused", refused_rows(file)},
        {"needs_mode", !typed_months.empty()},
        {"written", false},
    };
}

std::string refused_text(const ImportSource& source) {
    const auto& refused = source.file.refused;
    return source.name + ": " + std::to_string(refused.size()) +
           " faktur ditolak, tidak ada yang disimpan (" + refused.front().where + ": " +
           refused.front().reason + ")";
}

std::string mode_needed_text(const ImportSource& source,
                             const std::vector<std::string>& typed_months) {
    std::string list;
    for (const auto& masa : typed_months) {
        list += (list.empty() ? "" : ", ") + masa;
    }
    return source.name + ": " + list +
           " sudah berisi angka yang diketik; pilih mode \"add\" (tambahkan) atau "
           "\"replace\" (ganti)";
}

} // namespace

Result<nlohmann::json> import_invoices(DbState& state, const ImportRequest& request) {
    const std::filesystem::path path(request.path);
    const std::string name = path.filename().string();
    if (!path.is_absolute() || name.empty()) {
        return Error{"The invoice file path must be an absolute file path: " + request.path};
    }
    host::logger("fiskora_core::commands")
        ->info("Importing invoices for ticker {} from {}{}", request.ticker_id, path.string(),
               request.dry_run ? " (preview)" : "");
    auto client = load_client(state, request.ticker_id);
    if (!client) {
        return Error{client.error()};
    }
    std::string hash;
    auto file = read_file(path, name, request.expected_sha256, hash);
    if (!file) {
        return Error{file.error()};
    }
    auto seller16 = checked_seller(name, client.value(), file.value());
    if (!seller16) {
        return Error{seller16.error()};
    }
    const ImportSource source{name, hash, seller16.value(), file.value()};
    const auto plan = plan_import(file.value(), seller16.value(), client.value());
    std::vector<std::string> typed_months;
    auto reply = preview(source, path.string(), client.value(), plan, typed_months);
    if (request.dry_run) {
        return reply;
    }
    if (!source.file.refused.empty()) {
        return Error{refused_text(source)};
    }
    if (plan.fresh.empty()) {
        reply["message"] = "Tidak ada faktur baru: semua faktur di berkas ini sudah diimpor";
        return reply;
    }
    if (!typed_months.empty() && request.mode == MergeMode::unset) {
        return Error{mode_needed_text(source, typed_months)};
    }
    return write_import(state, request, source, client.value(), plan, std::move(reply));
}

} // namespace fiskora::importing
