#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "VeskKit/Foundation/VeskByteFormatter.hpp"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(VeskByteFormatterTest, PicksTheBandByTheCount) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {-5, "0 B"},
        {999, "999 B"},
        {1000, "1.0 KB"},
        {1536, "1.5 KB"},
        {999'999, "1000.0 KB"},
        {1'000'000, "1.0 MB"},
        {999'999'999, "1000.0 MB"},
        {1'500'000'000, "1.50 GB"},
        {999'999'999'999, "1000.00 GB"},
        {2'000'000'000'000, "2.00 TB"},
        {std::numeric_limits<std::int64_t>::min(), "0 B"},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskByteFormatter::format(c.bytes), c.text) << c.bytes;
}

TEST(VeskByteFormatterTest, FormatsRates) {
    const struct {
        double rate;
        const char* text;
    } cases[] = {
        {-1, "0 B/s"},       {kNaN, "0 B/s"},      {999.4, "999 B/s"},     {999.5, "1000 B/s"}, {1500, "1.5 KB/s"},
        {2.5e6, "2.5 MB/s"}, {2.5e9, "2.50 GB/s"}, {5e12, "5000.00 GB/s"}, {kInf, "inf GB/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskByteFormatter::formatRate(c.rate), c.text) << c.rate;
}

TEST(VeskByteFormatterTest, FormatsDurations) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},
        {59.5, "01:00"},
        {61, "01:01"},
        {3599.4, "59:59"},
        {3599.5, "1:00:00"},
        {100'000, "27:46:40"},
        {-5, "00:00"},
        {-0.4, "00:00"},
        {kNaN, "00:00"},
        {kInf, "00:00"},
        {-kInf, "00:00"},
        {1e300, "00:00"},
        {360'000'000, "100000:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskByteFormatter::formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(VeskByteFormatterTest, ComputesSavings) {
    EXPECT_EQ(VeskByteFormatter::savingsPercent(0, 10), 0.0);
    EXPECT_EQ(VeskByteFormatter::savingsPercent(-3, 10), 0.0);
    EXPECT_DOUBLE_EQ(VeskByteFormatter::savingsPercent(200, 50), 75.0);
    EXPECT_DOUBLE_EQ(VeskByteFormatter::savingsPercent(100, 150), -50.0);
}

TEST(VeskByteFormatterTest, QuotesCSVFieldsAndDefusesFormulas) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        {"+1", "\"'+1\""},
        {"-2", "\"'-2\""},
        {"@cmd", "\"'@cmd\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"\r\nx", "\"'\r\nx\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"", "\"\""},
        {"a=b", "\"a=b\""},
        {"=\"x\"", "\"'=\"\"x\"\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskByteFormatter::csvSafeField(c.in), c.out) << c.in;
}
