#include "host/platform/dialog_plugin.hpp"
#include "host/platform/print_plugin.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fiskora::host {
namespace {

// Calls a plugin directly; nullopt when it does not take the call or has not answered yet.
std::optional<Reply> run(Plugin& plugin, const std::string& name, nlohmann::json args,
                         bool* taken = nullptr) {
    std::optional<Reply> reply;
    OpCall call{name, std::move(args), nullptr, [&](Reply r) { reply = std::move(r); }};
    const bool took = plugin.handle(call);
    if (taken != nullptr) {
        *taken = took;
    }
    return reply;
}

struct ScriptedDialog {
    std::vector<FileDialogRequest> shown;
    std::optional<std::string> answer;
    FileDialogRunner runner() {
        return [this](const FileDialogRequest& request,
                      std::function<void(std::optional<std::string>)> done) {
            shown.push_back(request);
            done(answer);
        };
    }
};

TEST(DialogPlugin, PassesTheRequestAndRemembersTheLastFolder) {
    const auto folder = std::filesystem::temp_directory_path();
    ScriptedDialog dialog;
    DialogPlugin plugin(dialog.runner());

    dialog.answer = (folder / "ABC-Kertas-Kerja-2026").string();
    auto saved = run(plugin, "plugin:dialog|save",
                     {{"title", "Ekspor Excel"},
                      {"defaultName", "ABC-Kertas-Kerja-2026.xlsx"},
                      {"filters", {{{"name", "Excel"}, {"extensions", {"xlsx"}}}}}});
    ASSERT_TRUE(saved && saved->ok);
    // The typed name lacked the extension: the filter's one is added.
    EXPECT_EQ(saved->body, nlohmann::json((folder / "ABC-Kertas-Kerja-2026.xlsx").string()).dump());
    ASSERT_EQ(dialog.shown.size(), 1U);
    EXPECT_EQ(dialog.shown[0].kind, FileDialogKind::save);
    EXPECT_EQ(dialog.shown[0].title, "Ekspor Excel");
    EXPECT_EQ(dialog.shown[0].default_name, "ABC-Kertas-Kerja-2026.xlsx");
    EXPECT_EQ(dialog.shown[0].start_folder, "");
    ASSERT_EQ(dialog.shown[0].filters.size(), 1U);
    EXPECT_EQ(dialog.shown[0].filters[0].extensions, std::vector<std::string>{"xlsx"});

    // The next dialog starts where the last file was chosen; a cancel answers null.
    dialog.answer.reset();
    auto cancelled = run(plugin, "plugin:dialog|open", nlohmann::json::object());
    ASSERT_TRUE(cancelled && cancelled->ok);
    EXPECT_EQ(cancelled->body, "null");
    EXPECT_EQ(dialog.shown[1].kind, FileDialogKind::open);
    EXPECT_EQ(dialog.shown[1].start_folder, folder.string());
    EXPECT_EQ(dialog.shown[1].title, "Buka");
}

// "laporan" typed where laporan.xlsx exists: the dialog itself saw no such
// file, so the question comes once the extension is added.
TEST(DialogPlugin, AnAddedExtensionThatNamesAnExistingFileAsksFirst) {
    const fiskora::testing::TempDir temp;
    const auto& folder = temp.path();
    std::ofstream(folder / "laporan.xlsx") << "figures of last month";
    std::vector<FileDialogRequest> shown;
    std::vector<std::optional<std::string>> answers = {
        (folder / "laporan").string(), (folder / "laporan").string(), (folder / "baru").string()};
    std::vector<std::string> asked;
    std::vector<bool> replies = {false, true};
    DialogPlugin plugin(
        [&](const FileDialogRequest& request,
            std::function<void(std::optional<std::string>)> done) {
            const auto answer = answers[shown.size()];
            shown.push_back(request);
            done(answer);
        },
        {},
        [&](const std::string& path) {
            asked.push_back(path);
            return replies[asked.size() - 1];
        });
    const nlohmann::json args = {{"defaultName", "laporan.xlsx"},
                                 {"filters", {{{"name", "Excel"}, {"extensions", {"xlsx"}}}}}};
    const std::string existing = (folder / "laporan.xlsx").string();

    // "No": the dialog comes back with the full name; then "Yes".
    auto saved = run(plugin, "plugin:dialog|save", args);
    ASSERT_TRUE(saved && saved->ok);
    EXPECT_EQ(saved->body, nlohmann::json(existing).dump());
    EXPECT_EQ(asked, (std::vector<std::string>{existing, existing}));
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1].default_name, "laporan.xlsx");
    EXPECT_EQ(shown[1].start_folder, folder.string());

    // A new name asks nothing.
    auto fresh = run(plugin, "plugin:dialog|save", args);
    ASSERT_TRUE(fresh && fresh->ok);
    EXPECT_EQ(fresh->body, nlohmann::json((folder / "baru.xlsx").string()).dump());
    EXPECT_EQ(asked.size(), 2U);
    EXPECT_EQ(std::ifstream(folder / "laporan.xlsx").get(), 'f'); // the dialog writes nothing
}

TEST(DialogPlugin, TheLastFolderOutlivesTheRun) {
    const fiskora::testing::TempDir temp;
    const auto& scratch = temp.path();
    const auto chosen = scratch / "Klien ABC";
    std::filesystem::create_directories(chosen);
    const auto memory = scratch / "state" / "last-folder"; // its folder does not exist yet

    {
        ScriptedDialog dialog;
        DialogPlugin first(dialog.runner(), memory);
        dialog.answer = (chosen / "ABC.xlsx").string();
        ASSERT_TRUE(run(first, "plugin:dialog|save", nlohmann::json::object()));
    }
    ScriptedDialog dialog;
    DialogPlugin next(dialog.runner(), memory);
    run(next, "plugin:dialog|open", nlohmann::json::object());
    ASSERT_EQ(dialog.shown.size(), 1U);
    EXPECT_EQ(dialog.shown[0].start_folder, chosen.string());

    // A folder removed since, or a file that names no absolute folder: the dialog's own choice.
    for (const std::string& kept : {chosen.string(), std::string("relatif/folder")}) {
        if (kept == chosen.string()) {
            std::filesystem::remove_all(chosen);
        } else {
            std::ofstream(memory) << kept;
        }
        ScriptedDialog later;
        DialogPlugin plugin(later.runner(), memory);
        run(plugin, "plugin:dialog|open", nlohmann::json::object());
        ASSERT_EQ(later.shown.size(), 1U);
        EXPECT_EQ(later.shown[0].start_folder, "") << kept;
    }
}

TEST(DialogPlugin, RefusesMalformedArgumentsWithoutShowingADialog) {
    ScriptedDialog dialog;
    DialogPlugin plugin(dialog.runner());
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"title", 5}}, "invalid args `title` for command `save`: expected a string"},
        {{{"defaultName", true}},
         "invalid args `defaultName` for command `save`: expected a string"},
        {{{"filters", "xlsx"}},
         "invalid args `filters` for command `save`: expected a list of {name, extensions}"},
        {{{"filters", {{{"name", "Excel"}, {"extensions", {""}}}}}},
         "invalid args `filters` for command `save`: expected a list of {name, extensions}"},
    };
    for (const auto& [args, error] : cases) {
        auto reply = run(plugin, "plugin:dialog|save", args);
        ASSERT_TRUE(reply) << args.dump();
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->body, error);
    }
    EXPECT_TRUE(dialog.shown.empty());
    bool taken = true;
    run(plugin, "plugin:dialog|message", nlohmann::json::object(), &taken);
    EXPECT_FALSE(taken);
}

TEST(DialogPlugin, DefaultNameCannotLeaveTheFolder) {
    ScriptedDialog dialog;
    DialogPlugin plugin(dialog.runner());
    run(plugin, "plugin:dialog|save", {{"defaultName", "../../etc/x.xlsx"}});
    ASSERT_EQ(dialog.shown.size(), 1U);
    EXPECT_EQ(dialog.shown[0].default_name, "x.xlsx");
}

TEST(DialogPlugin, FilterExtension) {
    const std::vector<FileFilter> excel{{"Excel", {"xlsx"}}, {"Lama", {"xls"}}};
    const std::vector<std::tuple<std::string, std::vector<FileFilter>, std::string>> cases = {
        {"/d/a", excel, "/d/a.xlsx"},           {"/d/a.xlsx", excel, "/d/a.xlsx"},
        {"/d/a.XLSX", excel, "/d/a.XLSX"},      {"/d/a.xls", excel, "/d/a.xls"},
        {"/d/a.2026", excel, "/d/a.2026.xlsx"}, {"/d/a", {}, "/d/a"},
    };
    for (const auto& [path, filters, expected] : cases) {
        EXPECT_EQ(with_filter_extension(path, filters), expected) << path;
    }
}

TEST(PrintPlugin, PdfPathChecksAndOnePrintAtATime) {
    std::vector<std::string> printed;
    std::function<void(std::string)> finish;
    Printer printer;
    printer.to_pdf = [&](const std::string& path, std::function<void(std::string)> done) {
        printed.push_back(path);
        finish = std::move(done);
    };
    std::vector<std::string> offered;
    printer.with_dialog = [&](const std::string& name,
                              std::function<void(std::string, bool)> done) {
        offered.push_back(name);
        done("", false);
    };
    PrintPlugin plugin(printer);

    const auto folder = std::filesystem::temp_directory_path();
    const std::vector<std::pair<nlohmann::json, std::string>> refused = {
        {nlohmann::json::object(), "invalid args `path` for command `to_pdf`: expected a string"},
        {{{"path", "relative.pdf"}}, "The PDF path must be an absolute file path: relative.pdf"},
        {{{"path", (folder / "no-such-folder-x7" / "a.pdf").string()}},
         "Folder not found: " + (folder / "no-such-folder-x7").string()},
    };
    for (const auto& [args, error] : refused) {
        auto reply = run(plugin, "plugin:print|to_pdf", args);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, error);
    }
    EXPECT_TRUE(printed.empty());

    const auto target = (folder / "a.pdf").string();
    std::optional<Reply> first;
    OpCall call{
        "plugin:print|to_pdf", {{"path", target}}, nullptr, [&](Reply r) { first = std::move(r); }};
    ASSERT_TRUE(plugin.handle(call));
    EXPECT_FALSE(first); // answers when the backend is done
    auto second = run(plugin, "plugin:print|print", nlohmann::json::object());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "Another print is still running");

    finish("");
    ASSERT_TRUE(first && first->ok);
    EXPECT_EQ(first->body, nlohmann::json(target).dump());
    EXPECT_EQ(printed, std::vector<std::string>{target});
    auto cancelled = run(plugin, "plugin:print|print", nlohmann::json::object());
    ASSERT_TRUE(cancelled && cancelled->ok);
    EXPECT_EQ(cancelled->body, "false");
    // The dialog offers a file name, never a folder the page chose.
    for (const auto* name : {"SMA-SPT-Masa-PPN-2026.pdf", "../../etc/SMA.pdf"}) {
        run(plugin, "plugin:print|print", {{"defaultName", name}});
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"", "SMA-SPT-Masa-PPN-2026.pdf", "SMA.pdf"}));
}

TEST(PrintPlugin, FailureTextReachesThePage) {
    Printer printer;
    printer.to_pdf = [](const std::string&, std::function<void(std::string)> done) {
        done("Error opening file");
    };
    PrintPlugin plugin(printer);
    auto reply = run(plugin, "plugin:print|to_pdf",
                     {{"path", (std::filesystem::temp_directory_path() / "b.pdf").string()}});
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->body, "Error opening file");
}

TEST(PrintPlugin, PrintableAreaOfA4LandscapeInCssPixels) {
    // The page's print sheets use the same figures (ui print layout).
    EXPECT_EQ(printable_area().width, 981);
    EXPECT_EQ(printable_area().height, 672);
}

} // namespace
} // namespace fiskora::host
