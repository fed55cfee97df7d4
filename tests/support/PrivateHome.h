#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quarn::test {

// quarnctl keeps every completed read in the user's data folder and reads the backup count
// from the user's settings: a test program registers this to give it folders of its own.
class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (home_.Path() + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_.Path() + "/config").c_str(), 1);
    }

private:
    TempDir home_;
};

} // namespace quarn::test
