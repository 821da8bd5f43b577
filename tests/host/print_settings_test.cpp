#include "host/backend/webkitgtk/print_operation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using fiskora::host::webkitgtk::complete_file_output;

TEST(PrintSettings, TheFilePrintersMissingFormatIsAdded) {
    struct Case {
        const char* uri;
        const char* format; // as the dialog returned it
        bool file_printer;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"file:///tmp/SMA-SPT-Tahunan-2026.pdf", nullptr, true, "pdf"},
        {"file:///tmp/out.ps", nullptr, true, "ps"},
        {"file:///tmp/no-extension", nullptr, true, "pdf"},
        {"file:///tmp/out.pdf", "svg", true, "svg"},
        {nullptr, nullptr, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto* settings = gtk_print_settings_new();
        if (c.uri != nullptr) {
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, c.uri);
        }
        if (c.format != nullptr) {
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, c.format);
        }
        complete_file_output(settings, c.file_printer);
        const char* format =
            gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
        EXPECT_EQ(format != nullptr ? std::optional<std::string>(format) : std::nullopt, c.expected)
            << (c.uri != nullptr ? c.uri : "(no uri)");
        g_object_unref(settings);
    }
}
