#pragma once
// A fixed-length description of what an image looks like, for telling near
// copies from different pictures. Layout and distance are described in
// docs/vision.md. A value type; safe to share between threads.

#include <array>
#include <cstddef>

#include <QImage>

class VeskFeaturePrint {
public:
    static constexpr std::size_t kLength = 128;
    using Values = std::array<float, kLength>;

    // Throws VeskVisionError (featurePrintUnavailable) for an empty image.
    static VeskFeaturePrint compute(const QImage& image);
    static VeskFeaturePrint fromValues(const Values& values) { return VeskFeaturePrint(values); }

    const Values& values() const { return values_; }
    // 0 for the same picture; near copies stay well below 0.25, unrelated
    // pictures usually land above 0.5. Symmetric.
    float distance(const VeskFeaturePrint& other) const;

    friend bool operator==(const VeskFeaturePrint& a, const VeskFeaturePrint& b) { return a.values_ == b.values_; }

private:
    explicit VeskFeaturePrint(const Values& values) : values_(values) {}
    Values values_{};
};
