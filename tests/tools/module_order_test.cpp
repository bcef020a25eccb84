// module_order_test.cpp - the rooms of the tree stand on each other in one
// order, and no file includes one of a room above its own.
//
// The platform's modules stand in the classic order: KERNEL at the bottom,
// GDI on KERNEL, USER on GDI, MMSYSTEM beside GDI on KERNEL, and the help
// viewer on USER. Beneath them all is the host contract (host/host.h),
// which every file may include and which itself includes nothing of the
// tree; what a lower module needs from a higher one comes through a hook
// the higher one installs. Above the modules stand what the hosts share
// (host/common), the hosts, the host table, the runner and the programs'
// main; beside the platform, the effects library, the saver framework on
// it and the savers on both.
//
// The check reads the sources' includes, so a call made through a
// declaration of one's own is not seen; such a call would be a fault of the
// same kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A room of the tree and what its files may include. Includes that name a
// folder ("gdi/region.h") are the platform's, from platform/: each must
// begin with one of `mayInclude` ("gdi/": a folder, "user/host_windows.h":
// one file). A bare include ("scrnsave.h") must name a file of the
// including file's own folder or of one of the folders `bareFrom`.
struct Room {
    std::string path;  // from the tree's root: a folder and all below it, or one file
    std::vector<std::string> mayInclude;
    std::vector<std::string> bareFrom;
};

// What every host may include: its own folder (added for each), what the
// hosts share, GDI's screen surface, KERNEL's trace and fault switch,
// USER's face for the hosts (input, the program's windows) and MMSYSTEM's
// reading of a WAVE image (for a host that plays sound itself). Not the
// runner, nor another host.
const std::vector<std::string> kHostMayInclude = {"host/common/", "gdi/", "kernel/", "user/host_windows.h",
                                                  "mmsystem/wave.h"};

std::vector<Room> Rooms(const fs::path& root) {
    std::vector<Room> rooms = {
        {"platform/include", {"win16/"}, {}},
        {"platform/kernel", {"kernel/"}, {}},
        {"platform/gdi", {"kernel/", "gdi/"}, {}},
        {"platform/mmsystem", {"kernel/", "mmsystem/"}, {}},
        {"platform/user", {"kernel/", "gdi/", "user/"}, {}},
        {"platform/help", {"kernel/", "gdi/", "user/", "help/"}, {}},
        // The contract: nothing but itself.
        {"platform/host/host.h", {}, {}},
        {"platform/host/host.cpp", {}, {}},
        // What the hosts share: the screen surface only.
        {"platform/host/common", {"host/common/", "gdi/"}, {}},
        // The host table: the hosts it lists.
        {"platform/host/hosts.cpp", {"host/"}, {}},
        // The runner: the modules, what the hosts share and the table.
        {"platform/runner", {"kernel/", "gdi/", "user/", "mmsystem/", "host/common/", "runner/"}, {}},
        // The programs' entry: the run, and in the web build the page it tells
        // the run's status to.
        {"platform/main", {"runner/run.h", "host/web/web_host.h"}, {}},
        {"platform/demo", {"gdi/", "host/common/", "host/headless/test_host.h"}, {}},
        {"kelvofx", {}, {}},
        {"framework", {}, {"kelvofx"}},
        {"savers", {}, {"framework", "kelvofx"}},
    };
    // Every folder of platform/host/ but the shared one is a host.
    for (const auto& entry : fs::directory_iterator(root / "platform/host")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "common") continue;
        Room host{"platform/host/" + name, kHostMayInclude, {}};
        host.mayInclude.push_back("host/" + name + "/");
        rooms.push_back(host);
    }
    return rooms;
}

fs::path SourceRoot() {
    const char* source = std::getenv("KELVO_SOURCE");
    return fs::path(source ? source : KELVO_SOURCE_DIR);
}

// The quoted includes of one file.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> includes;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, kInclude)) includes.push_back(m[1]);
    return includes;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The room of a file: the one of the longest path that holds it.
const Room* RoomOf(const std::vector<Room>& rooms, const std::string& file) {
    const Room* found = nullptr;
    for (const Room& room : rooms) {
        const bool holds = file == room.path || StartsWith(file, room.path + "/");
        if (holds && (!found || room.path.size() > found->path.size())) found = &room;
    }
    return found;
}

// What is wrong with one include of a file of `room`; empty when nothing.
std::string Fault(const fs::path& root, const Room& room, const fs::path& file, const std::string& include) {
    if (include == "host/host.h") return std::string();
    if (include.find('/') != std::string::npos) {
        for (const std::string& allowed : room.mayInclude)
            if (allowed.back() == '/' ? StartsWith(include, allowed) : include == allowed) return std::string();
        return "includes \"" + include + "\", not of a room below " + room.path;
    }
    if (fs::exists(file.parent_path() / include)) return std::string();
    for (const std::string& folder : room.bareFrom)
        if (fs::exists(root / folder / include)) return std::string();
    return "includes \"" + include + "\", which is in none of the folders " + room.path + " may use";
}

TEST(ModuleOrder, EveryModuleIncludesOnlyWhatStandsBelowIt) {
    const fs::path root = SourceRoot();
    const std::vector<Room> rooms = Rooms(root);
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.path);
        EXPECT_TRUE(fs::exists(root / room.path)) << "the room is where the table says";
    }
    int files = 0;
    for (const char* top : {"platform", "framework", "savers", "kelvofx"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const Room* room = RoomOf(rooms, relative);
            if (!room) {
                ADD_FAILURE() << relative << " is in no room of the table";
                continue;
            }
            for (const std::string& include : QuotedIncludes(entry.path())) {
                const std::string fault = Fault(root, *room, entry.path(), include);
                EXPECT_TRUE(fault.empty()) << relative << " " << fault;
            }
        }
    }
    EXPECT_GT(files, 100);
}

// The rule itself: a few includes a room may and may not make.
TEST(ModuleOrder, TheTableRefusesAnIncludeFromAbove) {
    const fs::path root = SourceRoot();
    const std::vector<Room> rooms = Rooms(root);
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"platform/kernel/modules.cpp", "host/host.h", true},
        {"platform/kernel/modules.cpp", "gdi/surface.h", false},
        {"platform/host/host.h", "gdi/surface.h", false},
        {"platform/host/common/png.cpp", "gdi/surface.h", true},
        {"platform/host/common/png.cpp", "host/sdl/sdl_host.h", false},
        {"platform/host/sdl/sdl_host.cpp", "host/common/present_timing.h", true},
        {"platform/host/sdl/sdl_host.cpp", "user/host_windows.h", true},
        {"platform/host/sdl/sdl_host.cpp", "user/user_internal.h", false},
        {"platform/host/sdl/sdl_host.cpp", "host/x11/x11_image.h", false},
        {"platform/host/sdl/sdl_host.cpp", "runner/run_loop.h", false},
        {"platform/host/x11/x11_host.cpp", "host/x11/x11_image.h", true},
        {"platform/runner/run.cpp", "host/common/png.h", true},
        {"platform/runner/run.cpp", "host/sdl/sdl_host.h", false},
        {"savers/poly/poly.cpp", "scrnsave.h", true},
        {"savers/poly/poly.cpp", "rotation.h", false},  // another saver's
        {"savers/poly/poly.cpp", "runner/run.h", false},
        {"framework/entry.cpp", "kelvofx.h", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        const Room* room = RoomOf(rooms, c.file);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(Fault(root, *room, root / c.file, c.include).empty(), c.allowed);
    }
}

}  // namespace
