// suite.h - one private X server (xvfb.h) for a whole test suite: started
// before the suite's first test and stopped after its last; each test
// fails at once, saying why, when it could not start.
#pragma once

#include <gtest/gtest.h>

#include "xvfb/xvfb.h"

namespace xvfbtest {

template <int Width, int Height, class Base = ::testing::Test>
class SuiteServer : public Base {
protected:
    static void SetUpTestSuite() { server_ = new Xvfb(Width, Height); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->Ok()) << server_->Error(); }

    static inline Xvfb* server_ = nullptr;
};

}  // namespace xvfbtest
