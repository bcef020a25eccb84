// descriptions.h - the savers' xscreensaver descriptions in the source
// tree, for the tests of this folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/doc_tables.h"
#include "headless/subprocess.h"

namespace xscreensaver_test {

// The savers: each folder of savers/ with a description NAME/NAME.xml.
inline std::vector<std::string> Savers() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(headless_test::SourceRoot() + "/savers"))
        if (fs::exists(entry.path() / (entry.path().filename().string() + ".xml")))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Description(const std::string& saver) {
    return headless_test::ReadFile(headless_test::SourceRoot() + "/savers/" + saver + "/" + saver + ".xml");
}

}  // namespace xscreensaver_test
