#pragma once
// Short texts for byte counts, transfer rates and durations (decimal units,
// "." as the decimal point whatever the locale), and CSV field quoting.
// Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

class VeskByteFormatter {
public:
    VeskByteFormatter() = delete;

    // "999 B", "1.5 KB", "1000.0 KB" (999,999), "1.50 GB", "2.00 TB"; negatives as 0.
    static std::string format(std::int64_t bytes);
    // "999 B/s", "1.5 KB/s", "2.50 GB/s"; negatives and NaN as 0.
    static std::string formatRate(double bytesPerSecond);
    // "01:00", "1:00:00", "27:46:40"; non-finite or unrepresentable as "00:00".
    static std::string formatDuration(double seconds);
    // Percentage saved; negative when `optimized` is larger, 0 without an original.
    static double savingsPercent(std::int64_t original, std::int64_t optimized);
    // Always quoted, quotes doubled, and a leading formula character neutralised
    // with an apostrophe so spreadsheets don't evaluate it.
    static std::string csvSafeField(std::string_view text);
};
