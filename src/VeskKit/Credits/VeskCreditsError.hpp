#pragma once
// Why a credits account operation failed, with its text in the interface
// languages. Thrown by the account manager, the loopback listener and the
// sign-in flows; transport (platform::HTTPError) and decoding
// (platform::JSONError) failures pass beside it unchanged.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskCreditsError : public std::runtime_error {
public:
    enum class Case {
        insufficientCredits,
        serverError,
        signInFailed,
        invalidGatewayURL,
        notSignedIn,
        unauthorized,
        signInTimedOut,
        signInCancelled,
    };

    static VeskCreditsError insufficientCredits(std::optional<std::int64_t> availableMicros = std::nullopt) {
        return {Case::insufficientCredits, 0, {}, availableMicros};
    }
    static VeskCreditsError serverError(int status, std::string message) {
        return {Case::serverError, status, std::move(message), std::nullopt};
    }
    static VeskCreditsError signInFailed(std::string message) {
        return {Case::signInFailed, 0, std::move(message), std::nullopt};
    }
    static VeskCreditsError invalidGatewayURL() { return {Case::invalidGatewayURL, 0, {}, std::nullopt}; }
    static VeskCreditsError notSignedIn() { return {Case::notSignedIn, 0, {}, std::nullopt}; }
    static VeskCreditsError unauthorized() { return {Case::unauthorized, 0, {}, std::nullopt}; }
    static VeskCreditsError signInTimedOut() { return {Case::signInTimedOut, 0, {}, std::nullopt}; }
    static VeskCreditsError signInCancelled() { return {Case::signInCancelled, 0, {}, std::nullopt}; }

    Case errorCase() const { return case_; }
    // The HTTP status of serverError (0 when no HTTP reply came).
    int status() const { return status_; }
    // The message of serverError and signInFailed.
    const std::string& message() const { return message_; }
    std::optional<std::int64_t> availableMicros() const { return availableMicros_; }

    std::string description(VeskLanguage language) const;
    // In the current interface language.
    std::string errorDescription() const;

    bool operator==(const VeskCreditsError& other) const {
        return case_ == other.case_ && status_ == other.status_ && message_ == other.message_ &&
               availableMicros_ == other.availableMicros_;
    }

private:
    VeskCreditsError(Case errorCase, int status, std::string message, std::optional<std::int64_t> availableMicros);

    Case case_;
    int status_;
    std::string message_;
    std::optional<std::int64_t> availableMicros_;
};

namespace vesk {
// The text to show for any error a credits operation throws: a
// VeskCreditsError's description in the current language, else what() says.
std::string creditsErrorText(const std::exception& error);
} // namespace vesk
