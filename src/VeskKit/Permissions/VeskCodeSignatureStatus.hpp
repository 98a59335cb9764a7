#pragma once
// How the running program is signed, a diagnostic the permission view shows.
// Builds of this product are not code-signed, so they report `unsigned`.

#include <string>

class VeskCodeSignatureStatus {
public:
    enum class Kind { stableCertificate, adHocCDHash, unsignedCode, unknown };

    static VeskCodeSignatureStatus stableCertificate(std::string requirement) {
        return {Kind::stableCertificate, std::move(requirement)};
    }
    static VeskCodeSignatureStatus adHocCDHash(std::string requirement) {
        return {Kind::adHocCDHash, std::move(requirement)};
    }
    static VeskCodeSignatureStatus unsignedCode() { return {Kind::unsignedCode, {}}; }
    static VeskCodeSignatureStatus unknown() { return {Kind::unknown, {}}; }

    Kind kind() const { return kind_; }
    // True only for a certificate-anchored signature: grants survive updates.
    bool isStableForTCC() const { return kind_ == Kind::stableCertificate; }
    // The requirement text, or "unsigned" / "unknown".
    std::string requirementSummary() const;

    friend bool operator==(const VeskCodeSignatureStatus&, const VeskCodeSignatureStatus&) = default;

private:
    VeskCodeSignatureStatus(Kind kind, std::string requirement) : kind_(kind), requirement_(std::move(requirement)) {}

    Kind kind_;
    std::string requirement_;
};
