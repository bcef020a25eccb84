// pictures.cpp - the commands that write what the run shows: the screen as
// a PNG picture and the window tree as JSON lines.
#include "runner/script/rows.h"

#include <cstdio>

#include "gdi/surface.h"
#include "host/common/png.h"

namespace platform::runner::script {
namespace {

using Step = Script::Step;

// snapshot FILE.png
bool ParseSnapshot(const Arguments& words, ScriptCommand* c, std::string*) {
    if (!words.Between(1, 1) || words[0].text.empty()) return false;
    c->text = words[0].text;
    return true;
}

Step RunSnapshot(const ScriptCommand& c, Running& run) {
    std::string error;
    if (!WritePng(c.text, gdi::Screen(), &error)) return run.Fail("snapshot: " + error);
    return run.Next();
}

// dump [FILE]: the first dump of a run to a file replaces it, later ones
// are appended, so one file holds the tree at each point the script asked.
bool ParseDump(const Arguments& words, ScriptCommand* c, std::string*) {
    if (!words.Between(0, 1)) return false;
    if (words.Count() == 1) c->text = words[0].text;
    return true;
}

Step RunDump(const ScriptCommand& c, Running& run) {
    std::string tree = DumpWindowTree();
    if (c.text.empty()) {
        std::fwrite(tree.data(), 1, tree.size(), stdout);
        std::fflush(stdout);
        return run.Next();
    }
    std::vector<std::string>& written = run.State().dumpFiles;
    bool again = false;
    for (const std::string& f : written) again = again || f == c.text;
    FILE* f = std::fopen(c.text.c_str(), again ? "ab" : "wb");
    if (!f) return run.Fail("dump: cannot write " + c.text);
    bool ok = std::fwrite(tree.data(), 1, tree.size(), f) == tree.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return run.Fail("dump: cannot write " + c.text);
    if (!again) written.push_back(c.text);
    return run.Next();
}

constexpr CommandRow kRows[] = {
    {ScriptOp::Snapshot, "snapshot", "snapshot FILE.png", ParseSnapshot, RunSnapshot},
    {ScriptOp::Dump, "dump", "dump [FILE]", ParseDump, RunDump},
};

}  // namespace

std::span<const CommandRow> PictureRows() { return kRows; }

}  // namespace platform::runner::script
