// A save has one owner, whatever way a second game reaches it: another spelling of its path, a
// symlink, a hard link, or a name beside the save deleted, replaced or made unusable while the
// first game runs. The second game is refused at once (its first reply ok:false, exit 1), and
// everything the first game writes arrives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/DriveProcess.h"

namespace fs = std::filesystem;
using foil::test::DriveProcess;
using nlohmann::json;

namespace {

struct WayIn {
    const char* name;
    // Before the first game starts; the path the second game is given, from the save's folder.
    std::function<std::string(const fs::path& dir)> before;
    // While the first game holds the save.
    std::function<void(const fs::path& dir)> meanwhile;
};

void PrintTo(const WayIn& way, std::ostream* out) { *out << way.name; }

void Touch(const fs::path& p) { std::ofstream(p) << "12345\n"; }

const WayIn WaysIn[] = {
    {"SamePath", [](const fs::path& d) { return (d / "save.db").string(); }, nullptr},
    {"AnotherSpelling", [](const fs::path& d) { return d.string() + "/./save.db"; }, nullptr},
    {"Symlink",
     [](const fs::path& d) {
         fs::create_symlink("save.db", d / "link.db");
         return (d / "link.db").string();
     },
     nullptr},
    {"SymlinkedFolder",
     [](const fs::path& d) {
         fs::create_directory_symlink(d, d.string() + "-alias");
         return d.string() + "-alias/save.db";
     },
     nullptr},
    {"HardLink", [](const fs::path& d) { return (d / "hard.db").string(); },
     [](const fs::path& d) { fs::create_hard_link(d / "save.db", d / "hard.db"); }},
    {"LockFileDeleted", [](const fs::path& d) { return (d / "save.db").string(); },
     [](const fs::path& d) { fs::remove(d / "save.db.lock"); }},
    {"LockFileReplaced", [](const fs::path& d) { return (d / "save.db").string(); },
     [](const fs::path& d) {
         fs::remove(d / "save.db.lock");
         Touch(d / "save.db.lock");
     }},
    {"LockFileDangling",
     [](const fs::path& d) {
         fs::create_symlink(d / "gone" / "save.db.lock", d / "save.db.lock");
         return (d / "save.db").string();
     },
     nullptr},
    {"LockFileUnopenable",
     [](const fs::path& d) {
         fs::create_directory(d / "save.db.lock");
         return (d / "save.db").string();
     },
     nullptr},
};

class SaveOwnerTest : public ::testing::TestWithParam<WayIn> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "foil-owner-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        fs::remove(dir.string() + "-alias", ignored);
    }
    fs::path dir;
};

DriveProcess StartOn(const std::string& save) {
    return DriveProcess({"--store", save, "--seed", "7", "--scene", foil::test::PlayScene()});
}

int ExitCode(const int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST_P(SaveOwnerTest, ASecondGameIsRefusedAndTheFirstKeepsEverything) {
    const WayIn& way = GetParam();
    const std::string second = way.before(dir);
    const std::string save = (dir / "save.db").string();

    DriveProcess first = StartOn(save);
    ASSERT_TRUE(first.Send({{"op", "frames"}, {"n", 2}})["ok"]);
    if (way.meanwhile) {
        std::error_code ignored;
        fs::remove(dir / "save.db.lock", ignored);  // a name an earlier game may have left
        way.meanwhile(dir);
    }
    {
        DriveProcess other = StartOn(second);
        const json reply = json::parse(other.SendLine(R"({"op":"store_set","key":"PlayerCharms","value":77})"), nullptr,
                                       false);
        ASSERT_TRUE(reply.is_object());
        EXPECT_FALSE(reply.value("ok", true)) << reply.dump();
        EXPECT_NE(reply.value("error", "").find("in use"), std::string::npos) << reply.dump();
        other.Send({{"op", "quit"}});
        EXPECT_EQ(ExitCode(other.Finish()), 1);
    }
    first.Send({{"op", "store_set"}, {"key", "PlayerCoins"}, {"value", 1111}});
    EXPECT_TRUE(first.Send({{"op", "quit"}})["ok"]);
    EXPECT_EQ(ExitCode(first.Finish()), 0);

    DriveProcess later = StartOn(save);
    EXPECT_EQ(later.Send({{"op", "store_get"}, {"key", "PlayerCoins"}})["value"], 1111);
    EXPECT_EQ(later.Send({{"op", "store_get"}, {"key", "PlayerCharms"}})["value"], 5);
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveOwnerTest, ::testing::ValuesIn(WaysIn),
                         [](const ::testing::TestParamInfo<WayIn>& info) { return std::string(info.param.name); });

}  // namespace
