#pragma once
// The device-code sign-in records: the gateway's start answer and the outcome
// of one poll. Values; any thread.

#include <cstdint>
#include <string>

#include "Platform/JSON.hpp"

struct VeskDeviceSignInStart {
    std::string deviceCode;
    std::string userCode;
    std::string verificationURI;
    std::string verificationURIComplete;
    std::int64_t expiresIn = 0;
    std::int64_t interval = 0;

    // Every key is required; throws platform::JSONError.
    static VeskDeviceSignInStart fromJSON(const platform::JSON& object);
    platform::JSON toJSON() const;
    bool operator==(const VeskDeviceSignInStart&) const = default;
};

struct VeskDevicePollResult {
    enum class Kind { approved, pending, slowDown, denied, expired };

    Kind kind = Kind::pending;
    std::string token; // approved only

    static VeskDevicePollResult approved(std::string token) { return {Kind::approved, std::move(token)}; }
    static VeskDevicePollResult of(Kind kind) { return {kind, {}}; }
    bool operator==(const VeskDevicePollResult&) const = default;
};
