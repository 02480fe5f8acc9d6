#pragma once
// WebClientFixture: a fresh writable directory (so a fresh cookie file) per test, the web
// client pointed at `baseURL`, and empty friend and message lists.

#include <gtest/gtest.h>

#include <string>

class WebClientFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void PointClientAt(const std::string& baseURL);
    std::string CookieFileText() const;

    std::string directory;
};
