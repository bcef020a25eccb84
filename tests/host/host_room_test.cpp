// host_room_test.cpp - the host room as docs/adding-a-host.md says it is:
// each host of the table is a folder with its README, every folder of the
// room has one, the checklist names files that are there (for every host
// of this build) and every operation of the contract, and the platform's
// map names every folder of the room.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "headless/subprocess.h"
#include "host/host.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceRoot() {
    const char* source = std::getenv("KELVO_SOURCE");
    return fs::path(source ? source : KELVO_SOURCE_DIR);
}

// The folders of platform/host/: the hosts and the shared room.
std::vector<std::string> RoomFolders() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SourceRoot() / "platform/host"))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    return names;
}

TEST(HostRoom, EveryHostOfTheTableIsAFolderWithItsReadme) {
    ASSERT_FALSE(platform::HostTable().empty());
    for (const platform::HostRow& row : platform::HostTable()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(fs::is_directory(SourceRoot() / "platform/host" / row.name));
        EXPECT_TRUE(fs::exists(SourceRoot() / "platform/host" / row.name / "README.md"));
    }
}

TEST(HostRoom, EveryFolderOfTheRoomHasAReadme) {
    for (const std::string& name : RoomFolders())
        EXPECT_TRUE(fs::exists(SourceRoot() / "platform/host" / name / "README.md")) << name;
}

TEST(HostRoom, TheChecklistNamesFilesThatAreThere) {
    const std::string text = headless_test::ReadFile(SourceRoot() / "docs/adding-a-host.md");
    ASSERT_FALSE(text.empty());
    static const std::regex kPath(R"re(`((?:platform|tests|docs|scripts|bench)/[^` ]*)`)re");
    int paths = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), kPath), end; it != end; ++it) {
        const std::string path = (*it)[1];
        ++paths;
        if (path.find("<name>") == std::string::npos) {
            EXPECT_TRUE(fs::exists(SourceRoot() / path)) << path;
            continue;
        }
        for (const platform::HostRow& row : platform::HostTable()) {
            const std::string named = std::regex_replace(path, std::regex("<name>"), row.name);
            EXPECT_TRUE(fs::exists(SourceRoot() / named)) << path << " for " << row.name << ": " << named;
        }
    }
    EXPECT_GT(paths, 10);
}

TEST(HostRoom, TheChecklistNamesEveryOperationOfTheContract) {
    const std::string contract = headless_test::ReadFile(SourceRoot() / "platform/host/host.h");
    const std::string checklist = headless_test::ReadFile(SourceRoot() / "docs/adding-a-host.md");
    static const std::regex kVirtual(R"re(virtual\s+(?:[\w:<>*&]+\s+)+(\w+)\s*\()re");
    std::set<std::string> operations;
    for (std::sregex_iterator it(contract.begin(), contract.end(), kVirtual), end; it != end; ++it)
        operations.insert((*it)[1]);
    EXPECT_GE(operations.size(), 10u);
    for (const std::string& operation : operations)
        EXPECT_NE(checklist.find("`" + operation + "`"), std::string::npos) << operation;
}

TEST(HostRoom, ThePlatformsMapNamesEveryFolderOfTheRoom) {
    const std::string map = headless_test::ReadFile(SourceRoot() / "docs/platform.md");
    for (const std::string& name : RoomFolders()) EXPECT_NE(map.find("host/" + name + "/"), std::string::npos) << name;
}

}  // namespace
