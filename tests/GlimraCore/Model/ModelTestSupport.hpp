#pragma once
// Coding helpers for the model tests: decode from text, and a round trip
// through the real writer and parser.

#include <string_view>

#include <gtest/gtest.h>

#include "GlimraCore/Model/Geometry.hpp"
#include "Platform/JSON.hpp"

namespace modeltest {

template <typename T> T decode(std::string_view text) { return platform::json::parse(text).get<T>(); }

template <typename T> std::string encode(const T& value) { return platform::json::write(platform::JSON(value)); }

template <typename T> T roundTrip(const T& value) { return decode<T>(encode(value)); }

inline void expectRectNear(const GlimraRect& actual, const GlimraRect& expected, const std::string& label) {
    constexpr double kTolerance = 1e-12;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << label;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << label;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << label;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << label;
}

} // namespace modeltest
