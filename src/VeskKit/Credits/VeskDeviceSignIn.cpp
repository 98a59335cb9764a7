/*
 * Reads the gateway's device sign-in start answer into a record and writes it back under the same
 * keys. The lifetime and interval are taken as received, without a range check.
 */
#include "VeskKit/Credits/VeskDeviceSignIn.hpp"

namespace json = platform::json;

VeskDeviceSignInStart VeskDeviceSignInStart::fromJSON(const platform::JSON& object) {
    if (!object.is_object()) throw platform::JSONError("device sign-in start is not an object");
    VeskDeviceSignInStart start;
    // A failing key throws before the return, so callers never see a partly filled record.
    start.deviceCode = json::required<std::string>(object, "device_code");
    start.userCode = json::required<std::string>(object, "user_code");
    start.verificationURI = json::required<std::string>(object, "verification_uri");
    start.verificationURIComplete = json::required<std::string>(object, "verification_uri_complete");
    start.expiresIn = json::required<std::int64_t>(object, "expires_in");
    start.interval = json::required<std::int64_t>(object, "interval");
    return start;
}

// Keep the keys in step with fromJSON, which requires each of them.
platform::JSON VeskDeviceSignInStart::toJSON() const {
    return {{"device_code", deviceCode},
            {"user_code", userCode},
            {"verification_uri", verificationURI},
            {"verification_uri_complete", verificationURIComplete},
            {"expires_in", expiresIn},
            {"interval", interval}};
}
