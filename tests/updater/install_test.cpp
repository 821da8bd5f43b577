/*
 * Tests replacing the program's executable with new bytes, and the check of its folder that goes
 * with it. Success must keep the file mode, follow a link and leave no temporary file; a refusal
 * must leave the old program as it was. The failure cases use real file system errors, so their
 * messages carry the system's own text.
 */
#include "host/updater/install.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fiskora::updater {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Sorted, because a directory is listed in no particular order.
std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The mask keeps the permission bits together with setuid, setgid and sticky, and drops the file
// type that stat puts in the same field.
mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(Install, ReplacesTheExecutableByRenameKeepingItsMode) {
    TempDir dir;
    auto exe = dir.path() / "fiskora";
    write_file(exe, "old program");
    ASSERT_EQ(::chmod(exe.c_str(), 0750), 0);
    // The running program keeps its file open; it must keep seeing the old bytes.
    int running = ::open(exe.c_str(), O_RDONLY);
    ASSERT_GE(running, 0);

    auto installed = install_executable(exe, "new program");
    ASSERT_TRUE(installed) << installed.error();

    EXPECT_EQ(read_file(exe), "new program");
    EXPECT_EQ(mode_of(exe), 0750u);
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"fiskora"}); // no temporary left
    char old[32] = {};
    // Reads through the descriptor opened before the install. A rename leaves the old file alive
    // for those who have it open, so the 11 bytes of "old program" are still there; writing into
    // the file in place would change them.
    EXPECT_EQ(::pread(running, old, sizeof old, 0), 11);
    EXPECT_STREQ(old, "old program");
    ::close(running);
}

TEST(Install, ThroughALinkReplacesTheLinkedFile) {
    TempDir dir;
    fs::create_directory(dir.path() / "bin");
    auto real = dir.path() / "bin" / "fiskora-0.0.1";
    write_file(real, "old program");
    auto link = dir.path() / "fiskora";
    fs::create_symlink(real, link);

    auto installed = install_executable(link, "new program");
    ASSERT_TRUE(installed) << installed.error();
    // Renaming over the link itself would turn it into a plain file and leave the linked program
    // old.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(real), "new program");
}

TEST(Install, AFolderThatCannotBeWrittenInstallsNothing) {
    TempDir dir;
    // The folder of the executable is root's and 0755; the install runs as an
    // ordinary user, for whom that is a real refusal (root would bypass any mode).
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    auto folder = dir.path() / "app";
    fs::create_directory(folder);
    auto exe = folder / "fiskora";
    write_file(exe, "old program");
    ASSERT_EQ(::chmod(exe.c_str(), 0755), 0);
    const bool as_root = ::geteuid() == 0;
    if (!as_root) {
        // Done only after the executable is written, since nothing can be created in the folder
        // from here on.
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }

    // Runs in a child process, so giving up root there does not affect the other tests. The child
    // exits with 0 only if both calls refuse, 1 if either succeeds and 3 if it cannot change user;
    // its error output is matched against the pattern.
    EXPECT_EXIT(
        {
            if (as_root && ::setuid(65534) != 0) {
                ::_exit(3);
            }
            auto checked = check_install_folder(exe);
            auto installed = install_executable(exe, "new program");
            std::fprintf(stderr, "%s\n%s\n", checked ? "writable" : checked.error().c_str(),
                         installed ? "installed" : installed.error().c_str());
            ::_exit(!checked && !installed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "the folder .*/app is not writable \\(Permission denied\\)\n"
        "cannot install the update: the folder .*/app is not writable \\(Permission denied\\)");

    ::chmod(folder.c_str(), 0755);
    // The child worked on the same files, so the parent can check here that it changed nothing.
    EXPECT_EQ(read_file(exe), "old program");
    EXPECT_EQ(entries_of(folder), std::vector<std::string>{"fiskora"});
}

TEST(Install, AFolderThatIsAFileInstallsNothing) {
    TempDir dir;
    auto not_a_folder = dir.path() / "fiskora";
    write_file(not_a_folder, "old program");
    // The parent of this path is a regular file, which fails with "Not a directory" for root as
    // well.
    auto exe = not_a_folder / "fiskora";

    auto checked = check_install_folder(exe);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("is not writable (Not a directory)"), std::string::npos)
        << checked.error();
    EXPECT_FALSE(install_executable(exe, "new program"));
    EXPECT_EQ(read_file(not_a_folder), "old program");
}

} // namespace
} // namespace fiskora::updater
