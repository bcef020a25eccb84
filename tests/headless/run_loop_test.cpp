// run_loop_test.cpp - the run loop every host waits in, over the test host:
// what ends a run (the host's screen going away, a signal, the time limit)
// and that only a virtual clock has a limit by default.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "host/headless/test_host.h"
#include "runner/run_loop.h"
#include "runner/run_state.h"

namespace {

using platform::runner::EndReason;
using platform::runner::RunEnd;
using platform::runner::RunLoop;

// The test host, its clock virtual or not, whose screen goes away when told.
class FakeHost : public platform::TestHost {
public:
    explicit FakeHost(bool virtualClock) : virtual_(virtualClock) {}
    bool VirtualClock() const override { return virtual_; }
    Woke Sleep(std::optional<uint32_t> until) override { return closed ? Woke::Closed : TestHost::Sleep(until); }
    bool closed = false;

private:
    bool virtual_;
};

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { platform::runner::ResetRunState(); }
    void TearDown() override { platform::runner::ResetRunState(); }

    std::unique_ptr<RunLoop> Make(bool virtualClock = true) {
        auto host = std::make_unique<FakeHost>(virtualClock);
        host_ = host.get();
        return std::make_unique<RunLoop>(std::move(host), platform::HostOptions{});
    }

    FakeHost* host_ = nullptr;
};

TEST_F(RunLoopTest, AScreenThatGoesAwayEndsTheRunAsASignalDoes) {
    std::unique_ptr<RunLoop> loop = Make();
    EXPECT_TRUE(loop->Wait(loop->Now() + 10));
    host_->closed = true;
    EXPECT_FALSE(loop->Wait(loop->Now() + 10));
    EXPECT_EQ(EndReason(), RunEnd::Signal);
    EXPECT_FALSE(loop->Wait(std::nullopt));
}

TEST_F(RunLoopTest, SigtermEndsTheRunAtTheNextWaitAndItsHandlerLeavesWithTheLoop) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        std::unique_ptr<RunLoop> loop = Make();
        std::raise(SIGTERM);
        EXPECT_FALSE(loop->Wait(loop->Now() + 10));
        EXPECT_EQ(EndReason(), RunEnd::Signal);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(RunLoopTest, OnlyAVirtualClockHasATimeLimitWithoutFor) {
    // Nothing to wait for on a virtual clock: the run gives up after 60 s.
    std::unique_ptr<RunLoop> loop = Make();
    uint32_t start = loop->Now();
    EXPECT_FALSE(loop->Wait(std::nullopt));
    EXPECT_EQ(EndReason(), RunEnd::TimeLimit);
    EXPECT_EQ(loop->Now() - start, 60000u);
    loop.reset();

    // A real clock has no limit: a deadline a day away is reached.
    platform::runner::ResetRunState();
    loop = Make(false);
    EXPECT_TRUE(loop->Wait(loop->Now() + 86400000));
    EXPECT_EQ(EndReason(), RunEnd::None);
}

}  // namespace
