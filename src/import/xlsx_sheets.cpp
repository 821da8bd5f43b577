#include "src/import/xlsx_sheets.hpp"

#include "src/import/xml_safety.hpp"

#include <zip.h>

#include <cstring>
#include <map>
#include <memory>

namespace fiskora::importing {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// One part of the archive, or nothing when it is absent.
Result<std::optional<std::string>> read_part(zip_t* archive, const std::string& name) {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat(archive, name.c_str(), 0, &info) != 0) {
        return std::optional<std::string>();
    }
    if (!(info.valid & ZIP_STAT_SIZE) || info.size > max_workbook_part) {
        return Error{"bagian " + name + " terlalu besar"};
    }
    Entry entry(zip_fopen_index(archive, info.index, 0));
    if (!entry) {
        return Error{"bagian " + name + " tidak dapat dibuka: " + zip_strerror(archive)};
    }
    std::string text(static_cast<std::size_t>(info.size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const auto got = zip_fread(entry.get(), text.data() + done, text.size() - done);
        if (got <= 0) {
            return Error{"bagian " + name + " rusak atau terpotong"};
        }
        done += static_cast<std::size_t>(got);
    }
    return std::optional<std::string>(std::move(text));
}

Result<pugi::xml_document*> parse_part(zip_t* archive, const std::string& name,
                                       pugi::xml_document& document, bool required) {
    auto part = read_part(archive, name);
    if (!part) {
        return Error{part.error()};
    }
    if (!part.value()) {
        if (required) {
            return Error{"bukan workbook xlsx: bagian " + name + " tidak ada"};
        }
        return static_cast<pugi::xml_document*>(nullptr);
    }
    if (auto fault = parse_xml(document, *part.value())) {
        return Error{"bagian " + name + " bukan XML yang sah: " + *fault};
    }
    return &document;
}

// The text of a shared string or inline string: its runs joined.
std::string string_item(const pugi::xml_node& item) {
    if (const auto t = item.child("t")) {
        return t.text().get();
    }
    std::string text;
    for (const auto& run : item.children("r")) {
        text += run.child("t").text().get();
    }
    return text;
}

// "BC12" -> 54 (zero-based column); -1 when the reference has no letters.
int column_of(const char* reference) {
    int column = 0;
    bool any = false;
    for (const char* p = reference; *p >= 'A' && *p <= 'Z'; ++p) {
        column = column * 26 + (*p - 'A' + 1);
        any = true;
        if (column > 16384) {
            return -1;
        }
    }
    return any ? column - 1 : -1;
}

// Part names in relationships are relative to xl/ unless they start with "/".
std::string part_path(std::string target) {
    if (!target.empty() && target.front() == '/') {
        return target.substr(1);
    }
    return "xl/" + target;
}

// The rows of one sheet's part, its shared strings resolved.
Result<Sheet> sheet_of(const pugi::xml_document& document, const std::string& name,
                       const std::vector<std::string>& strings) {
    Sheet sheet{name, {}};
    int next_row = 1;
    for (const auto& row : document.document_element().child("sheetData").children("row")) {
        SheetRow out;
        out.number = row.attribute("r").as_int(next_row);
        next_row = out.number + 1;
        int next_column = 0;
        for (const auto& cell : row.children("c")) {
            const auto reference = cell.attribute("r");
            int column = reference ? column_of(reference.value()) : next_column;
            if (column < 0) {
                column = next_column;
            }
            next_column = column + 1;
            const std::string_view type = cell.attribute("t").value();
            Cell value;
            if (type == "s") {
                const auto index = cell.child("v").text().as_ullong(~0ull);
                if (index >= strings.size()) {
                    return Error{"sheet " + name + " baris " + std::to_string(out.number) +
                                 ": rujukan teks tidak ada"};
                }
                value.text = strings[index];
            } else if (type == "inlineStr") {
                value.text = string_item(cell.child("is"));
            } else {
                value.text = cell.child("v").text().get();
                value.number = type.empty() || type == "n";
            }
            if (value.text.empty()) {
                continue;
            }
            if (out.cells.size() <= static_cast<std::size_t>(column)) {
                out.cells.resize(static_cast<std::size_t>(column) + 1);
            }
            out.cells[static_cast<std::size_t>(column)] = std::move(value);
        }
        if (!out.cells.empty()) {
            sheet.rows.push_back(std::move(out));
        }
    }
    return sheet;
}

Result<Archive> open_archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Error{"bukan workbook xlsx yang dapat dibuka"};
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Error{"bukan workbook xlsx yang dapat dibuka (" + reason + ")"};
    }
    zip_error_fini(&error);
    return archive;
}

struct SheetParts {
    std::map<std::string, std::string> by_name; // sheet name -> its part
    std::vector<std::string> in_order;          // the names, as the workbook lists them
};

Result<SheetParts> sheet_parts_of(zip_t* archive) {
    pugi::xml_document workbook;
    if (auto parsed = parse_part(archive, "xl/workbook.xml", workbook, true); !parsed) {
        return Error{parsed.error()};
    }
    pugi::xml_document relations;
    if (auto parsed = parse_part(archive, "xl/_rels/workbook.xml.rels", relations, true); !parsed) {
        return Error{parsed.error()};
    }
    std::map<std::string, std::string> targets;
    for (const auto& relation : relations.document_element().children("Relationship")) {
        targets[relation.attribute("Id").value()] = relation.attribute("Target").value();
    }
    SheetParts parts;
    for (const auto& sheet : workbook.document_element().child("sheets").children("sheet")) {
        const auto id = sheet.attribute("r:id");
        const auto found = targets.find(id.value());
        if (found != targets.end()) {
            parts.by_name[sheet.attribute("name").value()] = part_path(found->second);
            parts.in_order.emplace_back(sheet.attribute("name").value());
        }
    }
    return parts;
}

Result<std::vector<std::string>> shared_strings(zip_t* archive) {
    pugi::xml_document document;
    auto shared = parse_part(archive, "xl/sharedStrings.xml", document, false);
    if (!shared) {
        return Error{shared.error()};
    }
    std::vector<std::string> strings;
    if (shared.value()) {
        for (const auto& item : document.document_element().children("si")) {
            strings.push_back(string_item(item));
        }
    }
    return strings;
}

} // namespace

bool looks_like_zip(std::string_view bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "PK\x03\x04", 4) == 0;
}

Result<std::vector<Sheet>> read_sheets(std::string_view bytes,
                                       const std::vector<std::string>& names) {
    auto archive = open_archive(bytes);
    if (!archive) {
        return Error{archive.error()};
    }
    auto parts = sheet_parts_of(archive.value().get());
    if (!parts) {
        return Error{parts.error()};
    }
    if (names.empty() && parts.value().in_order.empty()) {
        return Error{"workbook tidak memiliki sheet"};
    }
    const std::vector<std::string> wanted =
        names.empty() ? std::vector<std::string>{parts.value().in_order.front()} : names;
    std::string missing;
    for (const auto& name : wanted) {
        if (!parts.value().by_name.contains(name)) {
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (!missing.empty()) {
        return Error{"workbook tidak memiliki sheet " + missing};
    }
    auto strings = shared_strings(archive.value().get());
    if (!strings) {
        return Error{strings.error()};
    }
    std::vector<Sheet> sheets;
    for (const auto& name : wanted) {
        pugi::xml_document document;
        auto parsed =
            parse_part(archive.value().get(), parts.value().by_name[name], document, true);
        if (!parsed) {
            return Error{"sheet " + name + ": " + parsed.error()};
        }
        auto sheet = sheet_of(document, name, strings.value());
        if (!sheet) {
            return Error{sheet.error()};
        }
        sheets.push_back(std::move(sheet.value()));
    }
    return sheets;
}

} // namespace fiskora::importing
