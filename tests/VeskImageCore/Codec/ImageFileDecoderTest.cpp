// The file decoder's guard: a JPEG of more scans than encoders write reaches
// no decoder, whatever its name.

#include <gtest/gtest.h>

#include "Platform/JPEGScans.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/ImageFixture.hpp"
#include "support/PictureFileFixtures.hpp"
#include "support/TestEnvironment.hpp"

using testsupport::TempDir;

TEST(ImageFileDecoder, RefusesAJPEGOfMoreScansThanEncodersWriteWhateverItsName) {
    TempDir dir;
    const std::string ordinary = testsupport::progressiveJPEG({80, 60});
    imagefixture::writeFile(dir / "ordinary.jpg", ordinary);
    imagefixture::writeFile(dir / "at-limit.jpg", testsupport::withScans(ordinary, platform::jpeg::kMaxScans));
    const std::string many = testsupport::withScans(ordinary, platform::jpeg::kMaxScans + 1);
    for (const char* name : {"many.jpg", "many.png", "IMG_0001.DNG"}) imagefixture::writeFile(dir / name, many);

    struct Case {
        const char* name;
        bool decodes;
    };
    const Case cases[] = {
        {"ordinary.jpg", true}, {"at-limit.jpg", true},  {"many.jpg", false},
        {"many.png", false},    {"IMG_0001.DNG", false},
    };
    // A null image has the size 0 × 0.
    for (const Case& c : cases) {
        EXPECT_EQ(veskimage::decodeImageFile(dir / c.name).size(), c.decodes ? QSize(80, 60) : QSize(0, 0)) << c.name;
        EXPECT_EQ(veskimage::decodeImageFileNear(dir / c.name, 40).size(), c.decodes ? QSize(40, 30) : QSize(0, 0))
            << c.name;
        EXPECT_EQ(veskimage::hasTooManyJPEGScans(dir / c.name), !c.decodes) << c.name;
    }
    EXPECT_FALSE(veskimage::hasTooManyJPEGScans(dir / "missing.jpg"));
}
