// desktop_run.h - what the desktop's tests share: a private directory with
// a folder of savers (the probe saver under a name full of blanks, quotes
// and shell words, and a program that is no saver), the profile directory
// and the runtime directory, and the probe's record of how it was started.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "headless/subprocess.h"

namespace desktop_test {

namespace fs = std::filesystem;

// The probe saver's file name: a shell reading its command line would run
// `touch pwned`.
inline const char kProbeName[] = "my \"probe\"; $(touch pwned)";

class DesktopDir {
public:
    DesktopDir() {
        fs::create_directories(Savers());
        fs::create_directories(IniDir());
        fs::create_symlink(fs::path(headless_test::BinDir()) / "desktop_probe", Probe());
        fs::create_symlink(fs::path(headless_test::FamilyBinDir()) / "lssavers", Savers() + "/tool");
    }

    const headless_test::TempDir& Dir() const { return dir_; }
    std::string Savers() const { return dir_ / "savers"; }
    std::string IniDir() const { return dir_ / "ini"; }
    std::string Probe() const { return Savers() + "/" + kProbeName; }
    std::string Ini() const { return headless_test::ReadFile(IniDir() + "/control.ini"); }
    void WriteIni(const std::string& text) const { headless_test::WriteFile(IniDir() + "/control.ini", text); }

    // Every start of the probe so far, each as its words.
    std::vector<std::vector<std::string>> ProbeStarts() const {
        std::vector<std::vector<std::string>> starts;
        std::istringstream lines(headless_test::ReadFile(Probe() + ".args"));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> words;
            std::istringstream fields(line);
            for (std::string word; std::getline(fields, word, '\x1f');) words.push_back(word);
            starts.push_back(words);
        }
        return starts;
    }

private:
    headless_test::TempDir dir_;
};

}  // namespace desktop_test
