/*
 * Holds one failure as a case plus its raw data, created through one static factory per case
 * because the constructor is private. A factory sets the fields its case does not use to nullopt,
 * 0 or an empty string, which keeps equality predictable. Handlers can branch on errorCase() and
 * read the matching fields, or ask for the finished text.
 */
#pragma once
// Why a chat call failed, with its text in the interface languages. Thrown by
// the chat client and the agent engine; transport failures
// (platform::HTTPError) pass beside it unchanged.

#include <optional>
#include <stdexcept>
#include <string>

#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskAIClientError : public std::runtime_error {
public:
    enum class Case {
        appBudgetExceeded,
        insufficientCredits,
        httpError,
        invalidEndpoint,
        missingAPIKey,
        emptyResponse
    };

    // The braced return reaches the private constructor without naming the type; making that
    // constructor explicit would stop these factories from compiling.
    static VeskAIClientError appBudgetExceeded(std::optional<std::string> app, std::optional<std::string> detail) {
        return {Case::appBudgetExceeded, std::move(app), std::move(detail), 0, {}};
    }
    static VeskAIClientError insufficientCredits(std::optional<std::string> detail) {
        return {Case::insufficientCredits, std::nullopt, std::move(detail), 0, {}};
    }
    static VeskAIClientError httpError(int statusCode, std::string message) {
        return {Case::httpError, std::nullopt, std::nullopt, statusCode, std::move(message)};
    }
    static VeskAIClientError invalidEndpoint() { return {Case::invalidEndpoint, std::nullopt, std::nullopt, 0, {}}; }
    static VeskAIClientError missingAPIKey() { return {Case::missingAPIKey, std::nullopt, std::nullopt, 0, {}}; }
    static VeskAIClientError emptyResponse() { return {Case::emptyResponse, std::nullopt, std::nullopt, 0, {}}; }

    Case errorCase() const { return case_; }
    // A reference into this object: copy the string if it must outlive the exception.
    const std::optional<std::string>& app() const { return app_; }
    const std::optional<std::string>& detail() const { return detail_; }
    // 0 in every case but httpError.
    int statusCode() const { return statusCode_; }
    const std::string& message() const { return message_; }

    std::string localizedDescription(VeskLanguage language) const;
    // In the current interface language.
    std::string errorDescription() const;

    // Compares the raw fields, so an absent detail and an empty one differ although both give the
    // same text.
    bool operator==(const VeskAIClientError& other) const {
        return case_ == other.case_ && app_ == other.app_ && detail_ == other.detail_ &&
               statusCode_ == other.statusCode_ && message_ == other.message_;
    }

private:
    VeskAIClientError(Case errorCase, std::optional<std::string> app, std::optional<std::string> detail, int statusCode,
                      std::string message);

    Case case_;
    std::optional<std::string> app_;
    std::optional<std::string> detail_;
    int statusCode_;
    std::string message_;
};
