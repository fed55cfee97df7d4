/*
 * Runs the demo script with two small shell scripts in the places where it looks for its programs,
 * then checks which folders it handed on. The script for Quarn writes those folders to a note
 * outside the demo's work folder, so the note is still there to compare after the demo has cleaned
 * up.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using quarn::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of its statement, so the text is on disk before anything
// runs it. The permissions become exactly read, write and execute for the owner.
void WriteProgram(const std::string &path, const std::string &text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `make demo` runs Quarn against the virtual radio with settings and data folders of its own,
// inside the work folder it removes at the end: the demo's reads never reach the user's
// backups. Stand-ins for Quarn and the virtual radio note what they were given.
TEST(DemoScriptTest, QuarnKeepsTheDemoReadsInAThrowawayFolder) {
    TempDir dir;
    const std::string build = dir.File("build"), seen = dir.File("seen"), tmp = dir.File("tmp");
    const std::string userData = dir.File("user-data"), userConfig = dir.File("user-config");
    for (const std::string &folder : {tmp, userData, userConfig, dir.File("home")})
        fs::create_directories(folder);
    // After its one line, cat holds this process open until its input ends.
    WriteProgram(build + "/tools/radiosim/radiosim",
                 "#!/bin/sh\necho 'PTY /dev/null'\ncat >/dev/null\n");
    // The backup it leaves would land in userData if the script passed on the caller's
    // XDG_DATA_HOME.
    WriteProgram(build + "/src/app/quarn",
                 "#!/bin/sh\nprintf '%s\\n%s\\n' \"$XDG_DATA_HOME\" \"$XDG_CONFIG_HOME\" >'" +
                     seen +
                     "'\nmkdir -p \"$XDG_DATA_HOME/Bovanti/Quarn/backups\" &&"
                     " : >\"$XDG_DATA_HOME/Bovanti/Quarn/backups/2026-12-15_17-02-33_A.d7s\"\n");

    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME='" + dir.File("home") +
        "' XDG_DATA_HOME='" + userData + "' XDG_CONFIG_HOME='" + userConfig + "' TMPDIR='" + tmp +
        "' sh '" DEMO_SCRIPT "' '" + build + "' >'" + dir.File("out") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Slurp(dir.File("out"));

    std::istringstream lines(Slurp(seen));
    std::string data, config;
    ASSERT_TRUE(std::getline(lines, data) && std::getline(lines, config)) << Slurp(seen);
    // A search from position 0 that yields 0 means the text begins with that prefix.
    EXPECT_EQ(data.rfind(tmp + "/quarn-demo.", 0), 0u) << data;
    EXPECT_EQ(config.rfind(tmp + "/quarn-demo.", 0), 0u) << config;
    EXPECT_TRUE(fs::is_empty(userData)) << "the user's backups are not touched";
    EXPECT_TRUE(fs::is_empty(userConfig));
    EXPECT_TRUE(fs::is_empty(dir.File("home")));
    EXPECT_TRUE(fs::is_empty(tmp)) << "the demo's folders went with it";
}

} // namespace
