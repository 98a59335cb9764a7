#pragma once
// Picture files made at test time for the decoders' guards: JPEGs of a chosen
// number of scans, and PNGs tagged with gAMA and cHRM the way screenshot tools
// tag them.

#include <array>
#include <cstdint>
#include <string>

#include <QImage>
#include <QSize>

namespace testsupport {

// A progressive JPEG of a colour pattern from Qt's writer: libjpeg's standard
// progression, ten scans.
std::string progressiveJPEG(QSize size);

// The number of scans of a JPEG such as the writer makes (segments by their
// length, scan data up to the next marker).
int scansOf(const std::string& jpeg);

// The JPEG with its last scan repeated until it has `scans` scans, as a
// hostile file is made: the decoder takes every repeat, with a warning about
// the progression.
std::string withScans(const std::string& jpeg, int scans);

// White point, then red, green and blue, x and y each in units of 1/100000.
using Chromaticities = std::array<std::uint32_t, 8>;
inline constexpr Chromaticities kSRGBChromaticities{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};

// Qt's PNG of the image with its colour chunks (sRGB, iCCP, gAMA, cHRM)
// replaced by a gAMA of `gamma` (in units of 1/100000, 45455 for 1/2.2) and a
// cHRM of `chromaticities`.
std::string pngWithGamma(const QImage& image, std::uint32_t gamma,
                         const Chromaticities& chromaticities = kSRGBChromaticities);

// The same with an iCCP chunk beside them whose profile does not inflate, as
// a broken tool writes it.
std::string pngWithJunkProfile(const QImage& image, std::uint32_t gamma);

// The JPEG (of `size` pixels, colour) as the image of an MNG: one JNG, its
// JPEG split over JDAT chunks whose boundaries cut its first marker and
// every start-of-scan marker in two; the decoder joins them back.
std::string mngWithJPEG(const std::string& jpeg, QSize size);

// The JPEG as the one strip of a JPEG-compressed YCbCr TIFF.
std::string tiffWithJPEG(const std::string& jpeg, QSize size);

// The JPEG as the one tile of a lossy DNG.
std::string dngWithJPEG(const std::string& jpeg, QSize size);

} // namespace testsupport
