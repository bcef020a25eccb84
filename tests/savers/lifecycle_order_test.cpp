// lifecycle_order_test.cpp - the platform calls each saver makes while its
// window is created and while it is destroyed, in their order, as the trace
// of a real run shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "savers/saver_run.h"

namespace savers_test {
namespace {

// The calls that set-up and clean-up consist of; a device capability and a
// profile key are named with the call.
const std::set<std::string> kWatched = {"GetDC",
                                        "ReleaseDC",
                                        "GetDeviceCaps",
                                        "GetCurrentTime",
                                        "LocalAlloc",
                                        "LocalLock",
                                        "LocalUnlock",
                                        "LocalFree",
                                        "CreateSolidBrush",
                                        "CreatePen",
                                        "SelectObject",
                                        "LoadString",
                                        "GlobalCompact",
                                        "GetPrivateProfileInt",
                                        "CreateCompatibleDC",
                                        "CreateCompatibleBitmap",
                                        "SetBkColor",
                                        "BitBlt",
                                        "ExtTextOut",
                                        "CreateEllipticRgn",
                                        "SelectClipRgn",
                                        "SetTimer",
                                        "KillTimer",
                                        "DeleteDC",
                                        "DeleteObject"};

// Turns a call into the text that the expected lists hold. For the two named calls the second
// argument is appended as the trace prints it, so a screen query reads GetDeviceCaps 8 and a
// profile read keeps the quotes round its key. at() throws if such a call has fewer than two
// arguments, so a malformed trace does not pass unnoticed.
std::string Describe(const Call& c) {
    if (c.name == "GetDeviceCaps" || c.name == "GetPrivateProfileInt") return c.name + " " + c.args.at(1);
    return c.name;
}

// The watched calls between the window procedure's receipt of `from` and
// the moment it passes `until` on (`until` "" for PostQuitMessage).
std::vector<std::string> Between(const RunResult& run, const std::string& from, const std::string& until) {
    std::vector<std::string> out;
    // Once set, this stays true, so only the first match of `from` opens the stretch; a later
    // KillTimer would be recorded like other watched calls. If `from` is never found, the result
    // is empty.
    bool inside = false;
    for (const Call& c : run.calls) {
        if (!inside) {
            // A message is no call of its own in the trace, so WM_NCCREATE is recognised by the
            // DefWindowProc call that carries it as second argument. Other values of `from` are
            // taken as call names, such as KillTimer. The size check comes before args[1] so that
            // a shorter argument list is not read past its end.
            inside = (from == "WM_NCCREATE") ? (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == from)
                                             : c.name == from;
            // Keeps the opening call only when it is itself the call asked for: a list opened by
            // KillTimer begins with KillTimer, while one opened by WM_NCCREATE begins with the
            // first watched call after it.
            if (inside && c.name == from) out.push_back(Describe(c));
            continue;
        }
        // The end is tested before the filter below, because neither DefWindowProc nor
        // PostQuitMessage is in kWatched and would otherwise be dropped unseen. The closing call
        // is not recorded. If it never comes, the list runs on to the end of the trace.
        if (until.empty() ? c.name == "PostQuitMessage"
                          : (c.name == "DefWindowProc" && c.args.size() > 1 && c.args[1] == until))
            break;
        if (kWatched.count(c.name)) out.push_back(Describe(c));
    }
    return out;
}

// Repeats the part as a whole, which keeps its inner order: CreateSolidBrush, CreatePen repeated 7
// times gives 14 entries that alternate, not seven brushes followed by seven pens. A count of zero
// or less gives an empty list.
std::vector<std::string> Repeat(const std::vector<std::string>& part, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Flattens the parts in the order given, so a case can mix literal lists, the shared lists and
// Repeat results. Each single call needs its own inner braces, since every part is a list.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// All seven cases load nine strings in a row, but at different points: Torch does it first,
// Mirrors only after its pens and brushes are made.
const std::vector<std::string> kStrings = Repeat({"LoadString"}, 9);
// The indexes are HORZRES and VERTRES of the Windows API, so the width must be asked for before
// the height.
const std::vector<std::string> kScreenSize = {"GetDeviceCaps 8", "GetDeviceCaps 10"};

struct OrderCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    const char* program;
    std::vector<std::string> create;   // WM_CREATE's calls
    // KillTimer itself is the first entry, since Between keeps the call that opens this stretch.
    std::vector<std::string> destroy;  // from KillTimer to the quit
};

class LifecycleOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LifecycleOrder, SetUpAndCleanUpRunInTheirOrder) {
    const OrderCase& p = GetParam();
    // The key press ends the saver, so that one run's trace holds both window creation and
    // clean-up. The empty last field passes no extra options.
    const RunResult run = RunSaver({p.program, "", EndWithKeyAt(275), {}});
    // Stops here on a failed run, whose trace could be cut short and make the comparisons below
    // misleading.
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Whole lists are compared, so an extra, missing or swapped watched call fails the case; calls
    // outside kWatched can change freely.
    EXPECT_EQ(Between(run, "WM_NCCREATE", "WM_CREATE"), p.create);
    EXPECT_EQ(Between(run, "KillTimer", ""), p.destroy);
    // The lists carry no handles, so deleting one object twice and another not at all could still
    // match them. This asks the run itself that nothing is left alive.
    EXPECT_EQ(run.LiveObjects(), "none");
}

// When a saver changes, check that its two lists still balance. Mirrors makes 7 brushes and 7 pens
// and deletes 14 objects; Popcorn allocates 4 + 7 = 11 blocks and frees 4 + 6 + 1 = 11. Mirrors
// and Popcorn release their device context during creation, so their clean-up has no ReleaseDC.
// Original takes two and releases one at once, which leaves one for the end.
INSTANTIATE_TEST_SUITE_P(
    Savers, LifecycleOrder,
    ::testing::Values(
        OrderCase{
            "Bouncer",
            "bouncer",
            Join({{"GetDC"},
                  kScreenSize,
                  kStrings,
                  {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                   "GetPrivateProfileInt \"scrollx\"", "GetPrivateProfileInt \"scrolly\""},
                  {"CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "BitBlt", "BitBlt", "SetTimer"}}),
            {"KillTimer", "DeleteDC", "DeleteObject", "ReleaseDC"}},
        OrderCase{"Solids", "solids",
                  Join({{"GetDC"},
                        kScreenSize,
                        kStrings,
                        {"GetPrivateProfileInt \"border\"", "GetPrivateProfileInt \"2DMirror\"",
                         "GetPrivateProfileInt \"Connected\"", "GetPrivateProfileInt \"box\"",
                         "GetPrivateProfileInt \"triangle\"", "GetPrivateProfileInt \"cross\"",
                         "GetPrivateProfileInt \"cylinder\"", "GetPrivateProfileInt \"mousemove\"",
                         "GetPrivateProfileInt \"bdelay\"", "GetPrivateProfileInt \"PWProtected\""},
                        Repeat({"CreatePen"}, 5),
                        {"SetBkColor", "SelectObject", "SelectObject", "SelectObject", "SetTimer"}}),
                  Join({{"KillTimer", "SelectObject"}, Repeat({"DeleteObject"}, 5), {"ReleaseDC"}})},
        OrderCase{"Torch",
                  "torch",
                  Join({kStrings,
                        {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                         "GetPrivateProfileInt \"size\"", "GetDC"},
                        kScreenSize,
                        {"GlobalCompact", "CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "BitBlt",
                         "CreateCompatibleDC", "SetBkColor", "CreateCompatibleBitmap", "SelectObject", "ExtTextOut",
                         "CreateEllipticRgn", "SelectClipRgn", "SetTimer"}}),
                  {"KillTimer", "DeleteDC", "DeleteObject", "DeleteObject", "DeleteDC", "DeleteObject", "ReleaseDC"}},
        OrderCase{"Mirrors", "mirrors",
                  Join({{"GetDC"},
                        kScreenSize,
                        {"GetCurrentTime", "GetDeviceCaps 12", "GetDeviceCaps 14", "LocalAlloc", "LocalLock"},
                        Repeat({"CreateSolidBrush", "CreatePen"}, 7),
                        {"SelectObject", "SelectObject"},
                        kStrings,
                        {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"", "SetTimer",
                         "ReleaseDC"}}),
                  Join({{"KillTimer"}, Repeat({"DeleteObject"}, 14), {"LocalUnlock", "LocalFree"}})},
        OrderCase{"Poly", "poly",
                  Join({{"GetDC"},
                        kScreenSize,
                        kStrings,
                        {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                         "GetPrivateProfileInt \"polysides0\"", "GetPrivateProfileInt \"polysides1\"",
                         "GetPrivateProfileInt \"polysides2\"", "GetPrivateProfileInt \"polysides3\""},
                        Repeat({"CreatePen"}, 6),
                        Repeat({"LocalAlloc", "LocalLock"}, 4),
                        Repeat({"SelectObject"}, 8),
                        {"SetTimer"}}),
                  Join({{"KillTimer", "SelectObject"},
                        Repeat({"DeleteObject"}, 6),
                        Repeat({"LocalUnlock", "LocalFree"}, 4),
                        {"ReleaseDC"}})},
        OrderCase{"Popcorn", "popcorn",
                  Join({{"GetDC"},
                        kScreenSize,
                        kStrings,
                        {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"",
                         "GetPrivateProfileInt \"Sound\""},
                        Repeat({"LocalAlloc", "LocalLock", "CreateCompatibleDC", "SelectObject"}, 4),
                        Repeat({"LocalAlloc", "LocalLock"}, 7),
                        {"CreateCompatibleDC", "SetBkColor", "CreateCompatibleBitmap", "SelectObject", "ExtTextOut"},
                        Repeat({"BitBlt"}, 20),
                        {"SetTimer", "ReleaseDC"}}),
                  Join({{"KillTimer"},
                        Repeat({"DeleteDC", "DeleteObject", "LocalUnlock", "LocalFree"}, 4),
                        Repeat({"LocalUnlock", "LocalFree"}, 6),
                        {"DeleteDC", "DeleteObject", "LocalUnlock", "LocalFree"}})},
        OrderCase{"Original", "original",
                  Join({{"GetCurrentTime", "GetDC"},
                        kScreenSize,
                        kStrings,
                        {"GetPrivateProfileInt \"mousemove\"", "GetPrivateProfileInt \"PWProtected\"", "GetDC",
                         "GetDeviceCaps 14", "GetDeviceCaps 12", "ReleaseDC"},
                        Repeat({"CreatePen"}, 8),
                        {"SetTimer"}}),
                  Join({{"KillTimer", "SelectObject"}, Repeat({"DeleteObject"}, 8), {"ReleaseDC"}})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace savers_test
