#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarn;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quarn-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    static std::string Slurp(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t Entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

} // namespace

TEST_F(AtomicFileTest, CommitReplacesTheTarget)
{
    fs::path target = dir_ / "radio.d7s";
    std::ofstream(target) << "a much longer old content than the new one\n";
    AtomicFile file(target.string());
    ASSERT_TRUE(file.Open());
    std::fputs("new\r\n", file.Stream());
    ASSERT_TRUE(file.Commit()) << file.ErrorText();
    EXPECT_EQ(Slurp(target), "new\r\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, DiscardLeavesTheOldFileAndNoTemporary)
{
    fs::path target = dir_ / "radio.d7s";
    std::ofstream(target) << "old\n";
    {
        AtomicFile file(target.string());
        ASSERT_TRUE(file.Open());
        std::fputs("half written", file.Stream());
    } // destroyed without Commit
    EXPECT_EQ(Slurp(target), "old\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ReadOnlyFolderFailsWithAReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ::chmod(dir_.c_str(), 0500);
    AtomicFile file((dir_ / "radio.d7s").string());
    EXPECT_FALSE(file.Open());
    EXPECT_NE(file.ErrorText().find("Permission denied"), std::string::npos) << file.ErrorText();
}

TEST_F(AtomicFileTest, MissingFolderFails)
{
    AtomicFile file((dir_ / "no" / "such" / "radio.d7s").string());
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.ErrorText().empty());
}
