// lifecycle_order_test.cpp - the platform calls each saver of
// savers/savers.list makes while its window is created and while it is
// destroyed, in their order, as the trace of a real run shows them and the
// saver's facts give them (saver_facts.h).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "savers/saver_facts.h"
#include "savers/saver_run.h"
#include "support/saver_list.h"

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

class LifecycleOrder : public ::testing::TestWithParam<const char*> {};

TEST_P(LifecycleOrder, SetUpAndCleanUpRunInTheirOrder) {
    const SaverFacts* p = FactsOf(GetParam());
    ASSERT_NE(p, nullptr) << GetParam() << ": tests/savers/" << GetParam() << "_test.cpp gives no facts";
    const RunResult run = RunSaver({GetParam(), "", EndWithKeyAt(275), {}});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(Between(run, "WM_NCCREATE", "WM_CREATE"), p->create);
    EXPECT_EQ(Between(run, "KillTimer", ""), p->destroy);
    EXPECT_EQ(run.LiveObjects(), "none");
}

INSTANTIATE_TEST_SUITE_P(Savers, LifecycleOrder, ::testing::ValuesIn(test_support::kSavers),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace savers_test
