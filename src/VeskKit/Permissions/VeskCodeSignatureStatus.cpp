/*
 * Turns a signature status into display text: the stored requirement, or a fixed word.
 */
#include "VeskKit/Permissions/VeskCodeSignatureStatus.hpp"

std::string VeskCodeSignatureStatus::requirementSummary() const {
    switch (kind_) {
    case Kind::stableCertificate:
    case Kind::adHocCDHash: return requirement_;
    case Kind::unsignedCode: return "unsigned";
    case Kind::unknown: break;
    }
    return "unknown";
}
