#pragma once
// Applies exposure, contrast and saturation, vibrance, warmth, a named look and a
// vignette to an image, in that order. Never fails outwardly: when nothing can be
// made the input comes back. Stateless; any thread, concurrently.

#include <QImage>

#include "VeskImageCore/Color/VeskToneAdjustments.hpp"

class VeskColorAndToneEngine final {
public:
    VeskColorAndToneEngine() = default;

    // A neutral record returns the very same image; any other a fresh canonical copy
    // of the input's size.
    QImage apply(const VeskToneAdjustments& adjustments, const QImage& image) const;
};
