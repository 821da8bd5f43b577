#include "src/import/trial_balance.hpp"

#include "host/base/logger.hpp"
#include "src/commands/repository.hpp"
#include "src/import/import_file.hpp"
#include "src/import/invoice_rules.hpp"

#include <filesystem>

namespace fiskora::importing {
namespace {

// Refused rows listed in the answer; the count gives the rest.
constexpr std::size_t listed_refused = 200;

double rupiah(std::int64_t hundredths) {
    return static_cast<double>(hundredths) / 100.0;
}

nlohmann::json answer(const TrialBalance& balance, const std::filesystem::path& path,
                      const std::string& hash) {
    nlohmann::json accounts = nlohmann::json::array();
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    for (const auto& account : balance.accounts) {
        accounts.push_back({{"baris", account.row},
                            {"akun", account.account},
                            {"nama", account.name},
                            {"debit", rupiah(account.debit)},
                            {"kredit", rupiah(account.credit)},
                            {"saldo", rupiah(account.balance)}});
        debit += account.debit;
        credit += account.credit;
    }
    nlohmann::json refused = nlohmann::json::array();
    for (std::size_t i = 0; i < balance.refused.size() && i < listed_refused; ++i) {
        refused.push_back(
            {{"baris", balance.refused[i].row}, {"alasan", balance.refused[i].reason}});
    }
    return {{"file",
             {{"name", path.filename().string()},
              {"path", path.string()},
              {"sha256", hash},
              {"format", balance.format},
              {"sheet", balance.sheet}}},
            {"header_row", balance.header_row},
            {"basis", balance.basis},
            {"columns", balance.columns},
            {"accounts", std::move(accounts)},
            {"total_debit", rupiah(debit)},
            {"total_kredit", rupiah(credit)},
            {"refused_count", balance.refused.size()},
            {"refused", std::move(refused)}};
}

} // namespace

Result<nlohmann::json> read_trial_balance(DbState& state,
                                          const std::optional<std::string>& ticker_id,
                                          const std::string& raw_path) {
    const std::filesystem::path path(raw_path);
    const std::string name = path.filename().string();
    if (!path.is_absolute() || name.empty()) {
        return Error{"The trial balance path must be an absolute file path: " + raw_path};
    }
    if (ticker_id) {
        if (auto client = active_client(state, *ticker_id); !client) {
            return Error{client.error()};
        }
    }
    host::logger("fiskora_core::commands")->info("Reading a trial balance from {}", path.string());
    auto bytes = read_import_file(path, name, max_trial_balance_file);
    if (!bytes) {
        return Error{bytes.error()};
    }
    auto balance = parse_trial_balance(bytes.value());
    if (!balance) {
        return Error{name + ": " + balance.error()};
    }
    for (auto& refused : balance.value().refused) {
        refused.reason = name + " baris " + std::to_string(refused.row) + ": " + refused.reason;
    }
    return answer(balance.value(), path, sha256_hex(bytes.value()));
}

} // namespace fiskora::importing
