// module_order_test.cpp - the platform's modules stand on each other in the
// classic order: KERNEL at the bottom, GDI on KERNEL, USER on GDI, MMSYSTEM
// beside GDI on KERNEL, and the help viewer on USER. A module includes only
// its own headers, those of the modules below it and the host contract
// (host/host.h); what a lower module needs from a higher one comes through
// a hook the higher one installs.
//
// The check reads the sources' includes, so a call made through a
// declaration of one's own is not seen; such a call would be a fault of the
// same kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Module {
    const char* folder;
    std::set<std::string> mayInclude;  // first folders of the includes allowed
};

const Module kModules[] = {
    {"kernel", {"kernel"}},
    {"gdi", {"kernel", "gdi"}},
    {"mmsystem", {"kernel", "mmsystem"}},
    {"user", {"kernel", "gdi", "user"}},
    {"help", {"kernel", "gdi", "user", "help"}},
};

fs::path SourceRoot() {
    const char* source = std::getenv("KELVO_SOURCE");
    return fs::path(source ? source : KELVO_SOURCE_DIR);
}

// The includes of one file that name a folder: "gdi/region.h" and the like.
std::vector<std::string> FolderIncludes(const fs::path& file) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+/[^"]+)")re");
    std::vector<std::string> includes;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, kInclude)) includes.push_back(m[1]);
    return includes;
}

TEST(ModuleOrder, EveryModuleIncludesOnlyWhatStandsBelowIt) {
    const fs::path platform = SourceRoot() / "platform";
    for (const Module& module : kModules) {
        SCOPED_TRACE(module.folder);
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(platform / module.folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            for (const std::string& include : FolderIncludes(entry.path())) {
                if (include == "host/host.h") continue;
                const std::string first = include.substr(0, include.find('/'));
                EXPECT_TRUE(module.mayInclude.count(first))
                    << fs::relative(entry.path(), platform).string() << " includes \"" << include << "\"";
            }
        }
        EXPECT_GT(files, 0);  // the folder is where the table says
    }
}

}  // namespace
