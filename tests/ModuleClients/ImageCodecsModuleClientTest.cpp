// HEIF and RAW through the image codecs module, as the desktop application
// calls them: other images never load it, a HEIC made through it decodes
// and describes itself through it, and without the module such files are
// unreadable while PNG still works and a HEIC export names the reason.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QColor>
#include <QImage>

#include "ModuleClients/ModuleClientFixture.hpp"
#include "Platform/SharedModule.hpp"
#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/Codec/ImageMetadataReader.hpp"
#include "VeskImageCore/Codec/Modules/ImageCodecsModule.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// One flat colour, so that a lossy codec can be judged by a single pixel in the middle.
QImage picture() {
    QImage image(96, 64, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(30, 140, 220));
    return image;
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the function returns. Writing a std::string keeps any zero bytes in it.
    std::ofstream(file, std::ios::binary) << bytes;
}

bool codecsMapped() { return moduleclients::moduleMapped(veskimage::kImageCodecsModuleFile); }

} // namespace

// First in the file: no earlier test of this process has loaded the module.
TEST(ImageCodecsModuleClient, LoadsOnlyForHeifOrRawAndDecodesThroughTheModule) {
    // The child process has no modules to load, so this case could not pass there.
    if (moduleclients::inChildWithoutModules()) GTEST_SKIP() << "the child runs the missing-module case only";
    testsupport::TempDir dir;
    ASSERT_TRUE(picture().save(QString::fromStdString((dir / "plain.png").string())));
    // Four bytes are too few to be recognised as HEIF, whatever the name says, and turning the
    // file down must not load the module either.
    write(dir / "short.heic", "ftyp");
    EXPECT_EQ(veskimage::decodeImageFile(dir / "plain.png").size(), QSize(96, 64));
    EXPECT_TRUE(veskimage::readMetadataSummary(dir / "plain.png").has_value());
    EXPECT_FALSE(veskimage::looksLikeHeif(dir / "short.heic"));
    EXPECT_TRUE(veskimage::hasRawExtension("shot.NEF"));
    EXPECT_FALSE(codecsMapped()) << "a PNG and a name check need no codec library";

    // Asking for the encoder loads the module, so the check that nothing is mapped has to come
    // before this line.
    ASSERT_TRUE(veskimage::heifEncoderAvailable());
    EXPECT_TRUE(codecsMapped());
    write(dir / "shot.heic", veskimage::encodeHEIC(picture(), 80));
    EXPECT_TRUE(veskimage::looksLikeHeif(dir / "shot.heic"));
    const QImage decoded = veskimage::decodeImageFile(dir / "shot.heic");
    ASSERT_EQ(decoded.size(), QSize(96, 64));
    const QColor centre = decoded.pixelColor(48, 32);
    // Encoding at quality 80 loses some detail, so the colour may differ by up to 20 from the fill
    // of 30 and 220.
    EXPECT_NEAR(centre.blue(), 220, 20);
    EXPECT_NEAR(centre.red(), 30, 20);
    const auto summary = veskimage::readMetadataSummary(dir / "shot.heic");
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->width, 96);
    EXPECT_EQ(summary->height, 64);

    write(dir / "broken.dng", "not a camera file");
    // The extension marks a RAW file but the content is plain text. Both calls answer with an
    // empty result and do not throw.
    EXPECT_TRUE(veskimage::decodeImageFile(dir / "broken.dng").isNull());
    EXPECT_FALSE(veskimage::inspectRawFile(dir / "broken.dng").has_value());
}

// Run by the test below in a tree without lib/glimra.
TEST(ImageCodecsModuleClient, WithoutTheModuleHeifIsUnreadableAndTheRestWorks) {
    if (!moduleclients::inChildWithoutModules()) {
        // Runs this same test again in a child process, where the check above lets it through to
        // the real steps. The name passed has to match the suite and test names, so rename them
        // together.
        moduleclients::runWithoutModules("ImageCodecsModuleClient.WithoutTheModuleHeifIsUnreadableAndTheRestWorks");
        return;
    }
    testsupport::TempDir dir;
    ASSERT_TRUE(picture().save(QString::fromStdString((dir / "plain.png").string())));
    // The length of 24 is given because the bytes include zeros, and a plain C string would end at
    // the first one. The literal is split after \x18 because the "f" that follows is a hex digit
    // and would be read as part of the escape.
    write(dir / "shot.heic", std::string("\0\0\0\x18"
                                         "ftypheic\0\0\0\0mif1heic",
                                         24));
    EXPECT_EQ(veskimage::decodeImageFile(dir / "plain.png").size(), QSize(96, 64));
    // The header does name a HEIC file, yet without the module it is not taken for one.
    EXPECT_FALSE(veskimage::looksLikeHeif(dir / "shot.heic"));
    EXPECT_TRUE(veskimage::decodeImageFile(dir / "shot.heic").isNull());
    EXPECT_FALSE(veskimage::heifEncoderAvailable());
    const std::string module = platform::SharedModule::file(veskimage::kImageCodecsModuleFile).string();
    // Tried twice, so that a failed load is reported with the same error the second time as well.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            veskimage::encodeHEIC(picture(), 80);
            ADD_FAILURE() << "a HEIC without its module";
        } catch (const VeskImageCoreError& error) {
            EXPECT_EQ(error.kind(), VeskImageCoreError::Case::encodingFailed);
            // The message has to give the module's full path, followed by a reason in brackets.
            // The reason's own wording is not checked.
            EXPECT_NE(error.payload().find("the module " + module + " cannot be loaded ("), std::string::npos)
                << error.payload();
        }
    }
}
