#pragma once
// The settings screen's texts that depend on values: the auto-dismiss value,
// the shortcut reference, the signature line and the banner Recheck posts.
// No widgets.

#include <chrono>
#include <cstdint>
#include <vector>

#include <QString>

#include "GlimraCore/Model/ActionFeedbackBanner.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/Permissions/VeskCodeSignatureStatus.hpp"

namespace glimra::studio {

// "Stay Open" below 1 s and for NaN; else whole seconds ("12s"), the value
// first clamped to at most a million seconds.
QString autoDismissValueText(double seconds, VeskLanguage language);

struct HotkeyRow {
    QString keys;
    QString description;
};

// The nine global shortcuts in reference order; the timed row shows `delaySeconds`.
std::vector<HotkeyRow> hotkeyRows(std::int64_t delaySeconds, VeskLanguage language);

struct SignatureLine {
    bool stable = false; // the seal in the success colour, else the warning triangle
    QString text;
};

SignatureLine signatureLine(const VeskCodeSignatureStatus& status, VeskLanguage language);

// What Recheck publishes: success follows screen recording alone.
ActionFeedbackBanner permissionRecheckBanner(bool screenRecordingGranted, VeskLanguage language,
                                             std::chrono::system_clock::time_point now);

} // namespace glimra::studio
