#pragma once
// What the feedback server answered to an accepted submission.

#include <cstdint>
#include <string>

struct VeskFeedbackReceipt {
    std::string referenceCode;
    std::int64_t attachmentsCount = 0;
    std::string message;

    friend bool operator==(const VeskFeedbackReceipt&, const VeskFeedbackReceipt&) = default;
};
