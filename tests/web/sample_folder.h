#pragma once
// Runs a test in a folder of its own holding a copy of a sample file, as
// the page's module holds the file it was given.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace glymr {

class InSampleFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(std::filesystem::path(GLYMR_BUILD_DIR) / "samples" / "FIGHTER.WC1",
                                   folder_ / "FIGHTER.WC1");
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override { std::filesystem::current_path(started_in_); }

private:
    std::filesystem::path started_in_ = std::filesystem::current_path();
    testing::TempDir folder_;
};

}  // namespace glymr
