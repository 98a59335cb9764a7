// Text recognition through its module, as the desktop application calls it:
// the module loads with the first recognition and reads the text, the
// module's errors arrive as they are, and without the module recognition
// fails with the loader's reason.

#include <gtest/gtest.h>

#include <string>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "ModuleClients/ModuleClientFixture.hpp"
#include "Platform/SharedModule.hpp"
#include "VeskKit/Vision/Modules/TextRecognitionModule.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace {

QImage words(const QString& text) {
    QImage image(640, 120, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

bool moduleMapped() { return moduleclients::moduleMapped(vesk::vision::kTextRecognitionModuleFile); }

} // namespace

// First in the file: no earlier test of this process has loaded the module.
TEST(TextRecognitionModuleClient, RecognisesThroughTheModuleLoadedOnFirstUse) {
    if (moduleclients::inChildWithoutModules()) GTEST_SKIP() << "the child runs the missing-module case only";
    EXPECT_FALSE(moduleMapped());
    const auto result = VeskVisionServices::recognizeText(words(QStringLiteral("Harbour 2047")), {"eng"}, true);
    EXPECT_TRUE(moduleMapped());
    EXPECT_NE(result.fullText().find("Harbour 2047"), std::string::npos) << result.fullText();
    try {
        VeskVisionServices::recognizeText(words(QStringLiteral("x")), {"no-such-language"}, false);
        ADD_FAILURE() << "a language without trained data";
    } catch (const VeskVisionError& error) {
        EXPECT_EQ(error.code(), VeskVisionError::recognizerUnavailable);
    }
}

// Run by the test itself in a tree without lib/glimra.
TEST(TextRecognitionModuleClient, WithoutTheModuleRecognitionIsUnavailable) {
    if (!moduleclients::inChildWithoutModules()) {
        moduleclients::runWithoutModules("TextRecognitionModuleClient.WithoutTheModuleRecognitionIsUnavailable");
        return;
    }
    const std::string expected = "Text recognition is unavailable: the module " +
                                 platform::SharedModule::file(vesk::vision::kTextRecognitionModuleFile).string() +
                                 " cannot be loaded (";
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            VeskVisionServices::recognizeText(words(QStringLiteral("Harbour")), {"eng"}, true);
            ADD_FAILURE() << "a recognition without its module";
        } catch (const VeskVisionError& error) {
            EXPECT_EQ(error.code(), VeskVisionError::recognizerUnavailable);
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        }
    }
}
