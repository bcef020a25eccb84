// deps_test.cpp - scripts/deps.sh installs what the command at hand needs:
// running needs no test tools, and without root or a usable sudo it names
// the missing packages and the command that installs them. The system's
// tools are stood in for by small scripts, so nothing is installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

void Script(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

TEST(Deps, EachCommandNeedsItsOwnPackagesAndAnOrdinaryUserIsToldHowToInstallThem) {
    const char* source = std::getenv("KELVO_SOURCE");
    ASSERT_NE(source, nullptr);
    fs::path dir = fs::temp_directory_path() / ("kelvo-deps-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    // An ordinary user, on whose machine nothing is installed, who may not
    // use sudo; apt-get must not be reached.
    Script(dir / "bin" / "id", "echo 1000");
    Script(dir / "bin" / "dpkg-query", "exit 1");
    Script(dir / "bin" / "sudo", "exit 1");
    Script(dir / "bin" / "apt-get", "echo apt-get was run >&2; exit 9");
    for (const char* command : {"run", "test"}) {
        std::string line = "PATH=" + (dir / "bin").string() + ":/usr/bin:/bin bash " + source + "/scripts/deps.sh " +
                           command + " </dev/null >" + (dir / "out").string() + " 2>" + (dir / "err").string();
        int raw = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1) << command;
        std::string err = test_support::ReadFile(dir / "err");
        EXPECT_EQ(err.find("apt-get was run"), std::string::npos) << err;
        EXPECT_NE(err.find("These packages are missing: g++ cmake"), std::string::npos) << err;
        EXPECT_NE(err.find("apt-get install -y --no-install-recommends g++ cmake"), std::string::npos) << err;
        EXPECT_NE(err.find("libsdl2-dev"), std::string::npos) << err;
        // Running needs neither GoogleTest nor a virtual X server.
        bool tests = std::string(command) == "test";
        EXPECT_EQ(err.find("libgtest-dev") != std::string::npos, tests) << command << err;
        EXPECT_EQ(err.find("xvfb") != std::string::npos, tests) << command << err;
    }
    fs::remove_all(dir);
}

}  // namespace
