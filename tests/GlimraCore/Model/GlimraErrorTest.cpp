/*
 * Checks that each kind of the error gives its exact text in English and Turkish, and that the
 * feedback banner and its step records compare by value. The first test walks one table whose row
 * order is itself checked against the kinds' declaration order. The second changes the current
 * language that all code shares, so it must put the old one back before it ends. The last test
 * varies one field at a time against a fixed banner and a fixed step.
 */
#include "GlimraCore/Model/GlimraError.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "GlimraCore/Model/ActionFeedbackBanner.hpp"

namespace {

struct DescriptionCase {
    GlimraError error;
    const char* en;
    const char* tr;
};

// Rows follow the declaration order of the kinds, and the six that carry a detail come first. A
// kind added to the enum needs its row at the same position.
TEST(GlimraError, DescribesEveryCaseInBothLanguages) {
    const DescriptionCase cases[] = {
        {GlimraError::captureFailed("timeout"), "Capture failed: timeout", "Yakalama başarısız: timeout"},
        {GlimraError::videoReadFailed("no track"), "Failed to read video: no track", "Video okunamadı: no track"},
        {GlimraError::videoWriteFailed("x"), "Failed to encode video: x", "Video kodlanamadı: x"},
        {GlimraError::gifExportFailed("y"), "Failed to export GIF: y", "GIF dışa aktarılamadı: y"},
        {GlimraError::exportFailed(""), "Export failed: ", "Dışa aktarma başarısız: "},
        {GlimraError::clipboardFailed("PNG encoding returned empty data."),
         "Clipboard copy failed: PNG encoding returned empty data.",
         "Panoya kopyalama başarısız: PNG encoding returned empty data."},
        {GlimraError::screenRecordingPermissionDenied(),
         "Screen Recording permission is required. Enable Glimra in Settings > Privacy & Security > Screen & "
         "System Audio Recording.",
         "Ekran Kaydı izni gerekiyor. Ayarlar > Gizlilik ve Güvenlik > Ekran ve Sistem Sesi Kaydı bölümünden "
         "Glimra'u etkinleştirin."},
        {GlimraError::cameraPermissionDenied(), "Camera permission is required for Webcam Picture-in-Picture overlay.",
         "Kamera katmanı (PiP) için Ayarlar > Gizlilik > Kamera izni gerekiyor."},
        {GlimraError::noDisplayAvailable(), "No shareable display was found.", "Paylaşılabilir ekran bulunamadı."},
        {GlimraError::noWindowAvailable(), "The selected window is no longer available.",
         "Seçilen pencere artık kullanılamıyor."},
        {GlimraError::recordingAlreadyActive(), "A screen recording is already in progress.",
         "Zaten aktif bir ekran kaydı devam ediyor."},
        {GlimraError::recordingNotActive(), "No active recording to stop.", "Durdurulacak aktif kayıt yok."},
        {GlimraError::invalidImage(), "Could not decode or render the image.", "Görsel çözümlenemedi veya işlenemedi."},
        {GlimraError::stitchRequiresMultipleFrames(), "Add at least two frames to create a scrolling capture.",
         "Kaydırmalı birleştirme için en az iki kare ekleyin."},
    };
    // Stops the test when a kind has no row; the loop below indexes the list of kinds with the
    // table's index, so the two sizes must agree.
    ASSERT_EQ(std::size(cases), platform::allCases<GlimraError::Kind>().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(c.error.kind(), platform::allCases<GlimraError::Kind>()[i]) << "table in declaration order";
        // The language is passed in, so the result does not hang on which language is current.
        EXPECT_EQ(c.error.description(VeskLanguage::en), c.en) << platform::rawValue(c.error.kind());
        EXPECT_EQ(c.error.description(VeskLanguage::tr), c.tr) << platform::rawValue(c.error.kind());
        // The exception text is expected in English; no language can be passed to it.
        EXPECT_STREQ(c.error.what(), c.en);
        // Rows 0 to 5 are built with a detail. Row 4 passes an empty one and still counts, because
        // the kind decides and not the text: "Export failed: " keeps its trailing space.
        EXPECT_EQ(GlimraError::hasDetail(c.error.kind()), i < 6) << platform::rawValue(c.error.kind());
    }
}

TEST(GlimraError, DescriptionFollowsTheLanguageWhenRead) {
    const VeskLanguage before = VeskLanguage::current();
    VeskLanguage::setCurrent(VeskLanguage::en);
    try {
        throw GlimraError::captureFailed("timeout");
    } catch (const GlimraError& error) {
        // The error was thrown while English was current. Turkish text from the same object shows
        // that the sentence is put together when asked for and not stored at the throw.
        VeskLanguage::setCurrent(VeskLanguage::tr);
        EXPECT_EQ(error.description(), "Yakalama başarısız: timeout");
        EXPECT_EQ(error.kind(), GlimraError::Kind::captureFailed);
        EXPECT_EQ(error.detail(), "timeout");
        VeskLanguage::setCurrent(VeskLanguage::en);
        EXPECT_EQ(error.description(), "Capture failed: timeout");
    }
    // A failed EXPECT does not leave the test, so this line is still reached and later tests see
    // the language they started with.
    VeskLanguage::setCurrent(before);
}

TEST(ActionFeedbackBanner, ComparesEveryField) {
    const QUuid stepID = QUuid::createUuid();
    const auto now = std::chrono::system_clock::now();
    const ActionStepRecord step(stepID, "Copy", ActionStepRecord::Status::success, 12);
    const ActionFeedbackBanner banner("capture-output", false, true, "Copied", std::nullopt, std::nullopt, {step}, now);

    EXPECT_EQ(banner,
              ActionFeedbackBanner("capture-output", false, true, "Copied", std::nullopt, std::nullopt, {step}, now));
    // One millisecond is enough to make two banners differ: the time is compared exactly.
    EXPECT_NE(banner, ActionFeedbackBanner("capture-output", false, true, "Copied", std::nullopt, std::nullopt, {step},
                                           now + std::chrono::milliseconds(1)));
    // An absent value and 0.0 are different, so an optional must not be compared through a
    // fallback of zero.
    EXPECT_NE(banner, ActionFeedbackBanner("capture-output", false, true, "Copied", std::nullopt, 0.0, {step}, now));
    EXPECT_NE(step, ActionStepRecord(QUuid::createUuid(), "Copy", ActionStepRecord::Status::success, 12));
    EXPECT_NE(step, ActionStepRecord(stepID, "Copy", ActionStepRecord::Status::success, std::nullopt));

    const ActionStepRecord other(QUuid::createUuid(), "Save", ActionStepRecord::Status::running, std::nullopt);
    // The extra step stands in front of the shared one; a comparison that only looked for the
    // known step in the list would miss it.
    EXPECT_NE(banner, ActionFeedbackBanner("capture-output", false, true, "Copied", std::nullopt, std::nullopt,
                                           {other, step}, now));
    EXPECT_EQ(platform::rawValue(ActionStepRecord::Status::warning), "warning");
    EXPECT_EQ(platform::enumFromRawValue<ActionStepRecord::Status>("failure"), ActionStepRecord::Status::failure);
}

} // namespace
