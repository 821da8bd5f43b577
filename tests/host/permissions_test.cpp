/*
 * Checks which named plugin operations may be called and which addresses the opener accepts. The
 * two functions for operations must agree on a name: an allowed one gives no refusal, and a
 * refused one gives the exact error text with the name in it.
 */
#include "host/platform/permissions.hpp"

#include <gtest/gtest.h>

namespace fiskora::host {
namespace {

TEST(Permissions, AllowsTheListedOperations) {
    for (const char* name :
         {"plugin:app|version", "plugin:app|identifier", "plugin:opener|open_url",
          "plugin:process|restart", "plugin:event|listen", "plugin:event|emit",
          "plugin:window|inner_size", "plugin:window|is_visible", "plugin:path|join",
          "plugin:updater|check", "plugin:updater|download_and_install", "plugin:dialog|save",
          "plugin:dialog|open", "plugin:print|print", "plugin:print|to_pdf"}) {
        EXPECT_TRUE(operation_allowed(name)) << name;
        EXPECT_FALSE(refuse_operation(name).has_value()) << name;
    }
}

TEST(Permissions, RefusesEverythingElseWithTheAclText) {
    // Several names differ from an allowed one by a single detail: a longer operation, no
    // operation, no plugin, no prefix, other letter case. Matching part of a name would let some
    // of them through.
    for (const char* name :
         {"plugin:window|set_size", "plugin:window|set_position", "plugin:window|close",
          "plugin:window|hide", "plugin:process|exit", "plugin:menu|new", "plugin:fs|read_file",
          "plugin:shell|execute", "plugin:app|version2", "plugin:app", "plugin:|version",
          "app|version", "plugin:APP|version", "plugin:dialog|message", "plugin:print|to_file"}) {
        EXPECT_FALSE(operation_allowed(name)) << name;
        EXPECT_EQ(refuse_operation(name), "Command " + std::string(name) + " not allowed by ACL");
    }
}

TEST(Permissions, OpenerAddressPatterns) {
    for (const char* url : {"http://example.com", "https://x.y/z", "mailto:a@b.c", "tel:123"}) {
        EXPECT_TRUE(opener_url_allowed(url)) << url;
    }
    for (const char* url : {"file:///etc/passwd", "ftp://x", "javascript:alert(1)", "HTTPS://x.y",
                            "https://", "smb://host/share", ""}) {
        EXPECT_FALSE(opener_url_allowed(url)) << url;
    }
}

} // namespace
} // namespace fiskora::host
