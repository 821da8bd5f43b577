#include "host/base/debug_text.hpp"
#include "host/base/logger.hpp"
#include "src/commands/handlers.hpp"
#include "src/commands/records.hpp"
#include "src/commands/repository.hpp"
#include "src/export/checks.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace fiskora::commands {
namespace {

// Stores a typed record under the given parent.
host::Reply create_child(DbState& state, const host::CommandArgs& args,
                         std::string_view entity_type, const host::RecordShape& shape) {
    // Both arguments are read before the insert, so a bad one writes nothing. When both are bad,
    // the error reported is the parent's.
    auto parent = args.text("parentId");
    if (!parent) {
        return host::Reply::failure(parent.error());
    }
    auto data = args.record("data", shape);
    if (!data) {
        return host::Reply::failure(data.error());
    }
    return to_reply(insert_entity(state, entity_type, parent.value(), data.value()));
}

// The active children of one type under the ticker named by `tickerId`.
Result<std::vector<Entity>> active_children(DbState& state, std::string_view ticker_id,
                                            std::string_view entity_type) {
    return query_entities(state, entity_type, ticker_id, "active");
}

// Whether the document's member is a JSON integer equal to the wanted value
// (2024.0 is a double and does not match 2024).
bool integer_member_equals(const nlohmann::json& document, const char* name, std::int32_t wanted) {
    // A discarded parse result is not an object either, so a document that cannot be read simply
    // does not match.
    if (!document.is_object()) {
        return false;
    }
    auto it = document.find(name);
    if (it == document.end()) {
        return false;
    }
    // The parser stores a non-negative integer as unsigned, so 2024 takes this branch and negative
    // numbers take the last line. is_number_integer is true for unsigned values too, so this test
    // has to come first. The wanted >= 0 guard matters because -1 cast to 64 bits is
    // 18446744073709551615 and would match a document holding that number.
    if (it->is_number_unsigned()) {
        return wanted >= 0 && it->get<std::uint64_t>() == static_cast<std::uint64_t>(wanted);
    }
    return it->is_number_integer() && it->get<std::int64_t>() == wanted;
}

// The last argument turns exceptions off, so bad text yields a discarded value. Callers have to
// allow for that before they use the result.
nlohmann::json parse_document(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false);
}

// A list filter: the optional integer argument `argument` against the stored
// document's member `member` as a JSON integer, or, for a filter with
// `matches`, against what that reads from the document.
struct IntegerFilter {
    const char* argument;
    const char* member = nullptr;
    bool (*matches)(const nlohmann::json& document, std::int32_t wanted) = nullptr;

    bool operator()(const nlohmann::json& document, std::int32_t wanted) const {
        return matches ? matches(document, wanted)
                       : integer_member_equals(document, member, wanted);
    }
};

// The year of an annual return as the page and the workbook read it; a
// return without one matches no year.
bool annual_year_is(const nlohmann::json& document, std::int32_t wanted) {
    const int year = exporting::annual_return_year(document);
    return year != 0 && year == wanted;
}

// Whether a document that is not JSON is listed.
enum class Unreadable {
    listed_when_unfiltered, // listed as long as no filter is given (nothing is parsed then)
    never_listed,
};

// The active children of `entity_type` under `tickerId` whose documents match
// every filter whose argument is given.
host::Reply filtered_children(DbState& state, const host::CommandArgs& args,
                              std::string_view entity_type,
                              std::initializer_list<IntegerFilter> filters, Unreadable unreadable) {
    auto ticker = args.text("tickerId");
    if (!ticker) {
        return host::Reply::failure(ticker.error());
    }
    std::vector<std::pair<const IntegerFilter*, std::int32_t>> wanted;
    for (const auto& filter : filters) {
        auto value = args.optional_i32(filter.argument);
        if (!value) {
            return host::Reply::failure(value.error());
        }
        if (value.value()) {
            wanted.emplace_back(&filter, *value.value());
        }
    }
    auto list = active_children(state, ticker.value(), entity_type);
    if (!list || (wanted.empty() && unreadable == Unreadable::listed_when_unfiltered)) {
        return to_reply(list);
    }
    std::erase_if(list.value(), [&](const Entity& entity) {
        const auto document = parse_document(entity.data_json);
        return document.is_discarded() ||
               !std::all_of(wanted.begin(), wanted.end(), [&](const auto& filter) {
                   return (*filter.first)(document, filter.second);
               });
    });
    return to_reply(list);
}

} // namespace

host::Reply create_ticker(DbState& state, const host::CommandArgs& args) {
    auto data = args.record("data", records::ticker_data);
    if (!data) {
        return host::Reply::failure(data.error());
    }
    // A ticker is inserted without a parent; the records made by create_child name one.
    return to_reply(insert_entity(state, "ticker", std::nullopt, data.value()));
}

host::Reply get_tickers(DbState& state, const host::CommandArgs& args) {
    auto user = args.optional_text("userId");
    if (!user) {
        return host::Reply::failure(user.error());
    }
    // The user id is only logged: the page serves one local user.
    host::logger("fiskora_core::commands")
        ->info("Fetching tickers for user: {}",
               host::debug_option(user.value() ? std::optional<std::string_view>(*user.value())
                                               : std::nullopt));
    return to_reply(query_entities(state, "ticker", std::nullopt, "active"));
}

host::Reply get_ticker_by_id(DbState& state, const host::CommandArgs& args) {
    // No check of type or status is added here, so the id need not be a ticker's as far as this
    // handler goes.
    return with_text(args, "tickerId",
                     [&](const std::string& value) { return to_reply(find_entity(state, value)); });
}

host::Reply create_spt_tahunan(DbState& state, const host::CommandArgs& args) {
    return create_child(state, args, "spt_tahunan", records::spt_tahunan_data);
}

// A return's year read as the page and the workbook read it: `tahun` as the
// page writes it, else `tahun_pajak` as this command's record holds it.
host::Reply get_spt_tahunan(DbState& state, const host::CommandArgs& args) {
    return filtered_children(state, args, "spt_tahunan",
                             {{.argument = "tahun", .matches = annual_year_is}},
                             Unreadable::listed_when_unfiltered);
}

host::Reply create_spt_ppn(DbState& state, const host::CommandArgs& args) {
    return create_child(state, args, "spt_ppn", records::spt_ppn_data);
}

host::Reply get_spt_ppn(DbState& state, const host::CommandArgs& args) {
    return filtered_children(state, args, "spt_ppn", {{"tahun", "tahun"}, {"bulan", "bulan"}},
                             Unreadable::never_listed);
}

host::Reply create_pembayaran(DbState& state, const host::CommandArgs& args) {
    return create_child(state, args, "pembayaran_pajak", records::pembayaran_data);
}

host::Reply get_pembayaran(DbState& state, const host::CommandArgs& args) {
    return with_text(args, "tickerId", [&](const std::string& value) {
        return to_reply(active_children(state, value, "pembayaran_pajak"));
    });
}

host::Reply create_analysis_result(DbState& state, const host::CommandArgs& args) {
    return create_child(state, args, "analysis_result", records::analysis_data);
}

host::Reply get_latest_analysis(DbState& state, const host::CommandArgs& args) {
    auto ticker = args.text("tickerId");
    if (!ticker) {
        return host::Reply::failure(ticker.error());
    }
    auto list = active_children(state, ticker.value(), "analysis_result");
    if (!list) {
        return host::Reply::failure(list.error());
    }
    // The greatest created_at; among equal stamps the last one in the list.
    const Entity* latest = nullptr;
    for (const auto& entity : list.value()) {
        // The stamps are compared as text, which agrees with time order only while they share one
        // format. The >= is what lets a later entry replace an equal one: for stamps 1, 2, 2 the
        // third entry is kept. The pointer stays valid because the list is not changed afterwards.
        if (latest == nullptr || entity.created_at >= latest->created_at) {
            latest = &entity;
        }
    }
    // Having no analysis yet is a success with the body null, not a failure.
    return host::Reply::success(latest ? entity_json(*latest) : std::string("null"));
}

} // namespace fiskora::commands
