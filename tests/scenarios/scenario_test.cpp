// scenario_test.cpp - golden-frame scenarios: each folder of tests/scenarios
// runs one saver headless with a script, and every picture the script takes
// must equal its baseline in the folder's expected/ pixel for pixel.
//
// A folder holds `run` (the program, its host switches and its mode text),
// an optional `control.ini` for the run's fresh settings folder, the
// `script`, the baselines in expected/ and an optional `equal` file whose
// lines name two snapshots of the run that must be the same picture. On a
// difference the expected, actual and difference pictures are written to
// <build>/scenario-diffs/<scenario>/. With KELVO_REBASELINE=1 the actual
// pictures become the new baselines instead.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/png.h"
#include "savers/saver_run.h"
#include "support/test_support.h"

namespace savers_test {
namespace {

namespace fs = std::filesystem;
using platform::gdi::Surface;

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    std::stringstream list(KELVO_SCENARIOS);
    std::string name;
    while (std::getline(list, name, ','))
        if (!name.empty()) names.push_back(name);
    return names;
}

// The scenarios of the source tree the test runs against: $KELVO_SOURCE when
// CTest gives it, so baselines are read and rewritten where they are kept.
fs::path ScenariosDir() {
    if (std::getenv("KELVO_SOURCE")) return SourceDir() / "tests" / "scenarios";
    return KELVO_SCENARIOS_DIR;
}

bool Rebaseline() {
    const char* value = std::getenv("KELVO_REBASELINE");
    return value && std::string(value) == "1";
}

// The lines of a file that hold something, without comments ("#" to the end
// of the line), split into words.
std::vector<std::vector<std::string>> ReadWordLines(const fs::path& path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(test_support::ReadFile(path));
    std::string line;
    while (std::getline(text, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (!parts.empty()) lines.push_back(parts);
    }
    return lines;
}

// A snapshot's name is a bare file name, so that it maps to one baseline
// in expected/ and cannot write outside the run's folder.
bool IsSnapshotName(const std::string& name) {
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".png") return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return name[0] != '.';
}

// The script with every `snapshot NAME.png` pointed at an absolute path in
// `dir`; *names gets the snapshot names in script order.
bool RewriteSnapshots(const std::string& script, const fs::path& dir, std::string* out, std::vector<std::string>* names,
                      std::string* error) {
    std::istringstream text(script);
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string command, name, extra;
        words >> command >> name >> extra;
        if (command == "snapshot") {
            if (!IsSnapshotName(name) || !extra.empty()) {
                *error = "script:" + std::to_string(number) + ": a snapshot takes one bare NAME.png";
                return false;
            }
            for (const std::string& seen : *names) {
                if (seen == name) {
                    *error = "script:" + std::to_string(number) + ": " + name + " is taken twice";
                    return false;
                }
            }
            names->push_back(name);
            line = "snapshot \"" + (dir / name).string() + "\"";
        }
        *out += line + "\n";
    }
    return true;
}

// The difference picture: the expected picture dimmed to a third, with
// every pixel that differs in full magenta, which no dimmed pixel can be.
Surface DiffPicture(const Surface& expected, const Surface& actual) {
    Surface diff;
    diff.width = expected.width;
    diff.height = expected.height;
    diff.pixels.resize(expected.pixels.size());
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        const uint32_t p = expected.pixels[i];
        const uint32_t dim = ((p >> 16 & 0xFF) / 3) << 16 | ((p >> 8 & 0xFF) / 3) << 8 | (p & 0xFF) / 3;
        diff.pixels[i] = p == actual.pixels[i] ? dim : 0xFF00FF;
    }
    return diff;
}

// Where two pictures of one size first differ and in how many pixels.
std::string Differences(const Surface& a, const Surface& b) {
    size_t count = 0, first = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i] && count++ == 0) first = i;
    }
    if (count == 0) return {};
    std::ostringstream out;
    out << count << " pixels differ, the first at (" << first % a.width << "," << first / a.width << ")";
    return out.str();
}

bool Load(const fs::path& path, Surface* surface) {
    std::string error;
    const bool ok = platform::ReadPng(path.string(), surface, &error);
    if (!ok) ADD_FAILURE() << error;
    return ok;
}

void Save(const fs::path& path, const Surface& surface) {
    std::string error;
    if (!platform::WritePng(path.string(), surface, &error)) ADD_FAILURE() << error;
}

// Compares one snapshot with its baseline; on a difference writes the three
// pictures into `diffs` and fails naming them.
void CompareWithBaseline(const std::string& name, const fs::path& actualPath, const fs::path& expectedPath,
                         const fs::path& diffs) {
    if (!fs::exists(expectedPath)) {
        ADD_FAILURE() << name << ": no baseline " << expectedPath << "; run with KELVO_REBASELINE=1 to make it";
        return;
    }
    Surface expected, actual;
    if (!Load(expectedPath, &expected) || !Load(actualPath, &actual)) return;
    std::string what;
    if (expected.width != actual.width || expected.height != actual.height) {
        what = "the picture is " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
               ", the baseline " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
    } else {
        what = Differences(expected, actual);
    }
    if (what.empty()) return;
    fs::create_directories(diffs);
    const std::string stem = name.substr(0, name.size() - 4);
    const fs::path expectedOut = diffs / (stem + ".expected.png");
    const fs::path actualOut = diffs / (stem + ".actual.png");
    const fs::path diffOut = diffs / (stem + ".diff.png");
    fs::copy_file(expectedPath, expectedOut, fs::copy_options::overwrite_existing);
    fs::copy_file(actualPath, actualOut, fs::copy_options::overwrite_existing);
    std::string written = expectedOut.string() + "\n  " + actualOut.string();
    if (expected.width == actual.width && expected.height == actual.height) {
        Save(diffOut, DiffPicture(expected, actual));
        written += "\n  " + diffOut.string();
    }
    ADD_FAILURE() << name << " differs from its baseline: " << what << "\n  " << written;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, MatchesItsBaselines) {
    const std::string scenario = GetParam();
    const fs::path folder = ScenariosDir() / scenario;
    const fs::path diffs = fs::path(KELVO_SCENARIO_DIFFS) / scenario;
    std::error_code ignored;
    fs::remove_all(diffs, ignored);

    // The run file: the program, then its host switches, then the mode text.
    const fs::path runFile = folder / "run";
    const auto runLines = ReadWordLines(runFile);
    ASSERT_FALSE(runLines.empty()) << runFile.string() << " names no program";
    ASSERT_EQ(runLines.size(), 1u) << runFile.string() << " holds more than one command";
    RunOptions options;
    options.program = runLines[0][0];
    options.commandLine.clear();
    size_t i = 1;
    for (; i < runLines[0].size() && runLines[0][i].rfind("--", 0) == 0; ++i) {
        options.switches.push_back(runLines[0][i]);
    }
    for (; i < runLines[0].size(); ++i) {
        options.commandLine += (options.commandLine.empty() ? "" : " ") + runLines[0][i];
    }
    if (fs::exists(folder / "control.ini")) options.profile = test_support::ReadFile(folder / "control.ini");

    // RunSaver makes the run's folder only as it starts the program, so the
    // snapshots, whose paths the script holds before that, get their own.
    const fs::path shots = NewRunDir(scenario + "-snapshots");
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(RewriteSnapshots(test_support::ReadFile(folder / "script"), shots, &options.script, &names, &error))
        << error;
    ASSERT_FALSE(names.empty()) << "the script takes no snapshot";

    const RunResult run = RunSaver(options);
    // A saver ends with 0 in run mode and 1 in settings mode; anything else
    // is the runner's (a script error, the time limit) or a crash.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit status " << run.exitCode << "\n" << run.stderrText;
    // A sanitizer's report or a host's warning fails the run even when its
    // pictures are right.
    EXPECT_EQ(run.stderrText, "");
    for (const std::string& name : names) {
        ASSERT_TRUE(fs::exists(shots / name)) << name << " was not taken (the run ended before it?)";
    }

    // Pictures the scenario says are the same are compared with one
    // another, so a rebaseline cannot accept them differing.
    if (fs::exists(folder / "equal")) {
        for (const auto& pair : ReadWordLines(folder / "equal")) {
            ASSERT_EQ(pair.size(), 2u) << "a line of `equal` names two snapshots";
            Surface a, b;
            ASSERT_TRUE(Load(shots / pair[0], &a) && Load(shots / pair[1], &b));
            ASSERT_TRUE(a.width == b.width && a.height == b.height) << pair[0] << " and " << pair[1];
            EXPECT_EQ(Differences(a, b), "") << pair[0] << " and " << pair[1] << " should be the same picture";
        }
    }

    for (const std::string& name : names) {
        const fs::path expected = folder / "expected" / name;
        if (Rebaseline()) {
            fs::create_directories(expected.parent_path());
            fs::copy_file(shots / name, expected, fs::copy_options::overwrite_existing);
        } else {
            CompareWithBaseline(name, shots / name, expected, diffs);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Scenario, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace savers_test
