/*
 * Declares an exception that carries a failure case plus the number or text its message needs. The
 * constructor is private, so errors are made through the static factories; each one fills only the
 * payload its case uses and leaves the other at 0 or empty. Whoever catches it can branch on
 * errorCase() or ask for the text in a chosen language.
 */
#pragma once
// Why a feedback submission failed, with its text in the interface languages.

#include <stdexcept>
#include <string>

#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskFeedbackError : public std::runtime_error {
public:
    enum class Case {
        tooManyScreenshots,
        screenshotTooLarge,
        serverRejected,
        networkFailure,
        invalidEndpoint,
        invalidEmail,
        messageTooShort,
    };

    static VeskFeedbackError tooManyScreenshots(int max) { return {Case::tooManyScreenshots, max, {}}; }
    // Takes whole megabytes, not bytes, because the number is printed directly before "MB".
    static VeskFeedbackError screenshotTooLarge(int maxMB) { return {Case::screenshotTooLarge, maxMB, {}}; }
    static VeskFeedbackError serverRejected(std::string text) { return {Case::serverRejected, 0, std::move(text)}; }
    static VeskFeedbackError networkFailure(std::string detail) { return {Case::networkFailure, 0, std::move(detail)}; }
    static VeskFeedbackError invalidEndpoint() { return {Case::invalidEndpoint, 0, {}}; }
    static VeskFeedbackError invalidEmail() { return {Case::invalidEmail, 0, {}}; }
    static VeskFeedbackError messageTooShort() { return {Case::messageTooShort, 0, {}}; }

    Case errorCase() const { return case_; }
    // The limit of tooManyScreenshots / screenshotTooLarge.
    int limit() const { return limit_; }
    // The server's text or the network detail.
    const std::string& detail() const { return detail_; }

    std::string description(VeskLanguage language) const;
    // In the current interface language.
    std::string errorDescription() const;

private:
    VeskFeedbackError(Case errorCase, int limit, std::string detail);
    // Static, so the constructor can call it for the base class before any member exists.
    static std::string describe(Case errorCase, int limit, const std::string& detail, VeskLanguage language);

    Case case_;
    int limit_;
    std::string detail_;
};
