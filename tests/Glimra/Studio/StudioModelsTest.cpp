// The plain values behind the history gallery and the settings screen.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Glimra/Studio/HistoryGalleryModel.hpp"
#include "Glimra/Studio/SettingsTexts.hpp"

using namespace glimra::studio;

// Checks the functions that compute the gallery grid, card texts and card menu, and the texts of
// the settings screen. Each takes plain values and returns a finished number, string or list, so
// no widget or view model is needed. Much of the input is chosen at limits: widths on both sides
// of a column change, a recording time that is absent, and seconds that are negative, infinite or
// not a number.
TEST(GalleryGrid, ColumnsAndWidthFollowTheWindowWidth) {
    struct Case {
        int width;
        int columns;
        int columnWidth;
    };
    // The values fit columns of at least 240 with gaps of 14. Two columns need 2 × 240 + 14 = 494,
    // and four need 4 × 240 + 3 × 14 = 1002. At 1400 five columns share 1400 − 56 = 1344, which is
    // 268 each after rounding down. Below 240 one column remains and takes the whole width, down
    // to 0.
    for (const Case c : {Case{239, 1, 239}, Case{600, 2, 293}, Case{1002, 4, 240}, Case{1400, 5, 268},
                         Case{253, 1, 253}, Case{254, 1, 254}, Case{494, 2, 240}, Case{0, 1, 0}}) {
        const GalleryGrid grid = galleryGrid(c.width);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_EQ(grid.columnWidth, c.columnWidth) << c.width;
    }
    // A single wide column stops at 310.
    EXPECT_EQ(galleryGrid(400).columnWidth, 310);
}

TEST(HistoryCardTexts, CounterBadgeAndSizeLine) {
    EXPECT_EQ(historyCounterText(0, 0), QStringLiteral("(0 • 0 B)"));
    EXPECT_EQ(historyKindBadge(CaptureMediaKind::video), QStringLiteral("MP4"));
    EXPECT_EQ(historyKindBadge(CaptureMediaKind::image), QStringLiteral("PNG"));

    const CaptureHistoryEntry video(QUuid::createUuid(), {}, "Rec", CaptureMediaKind::video, "r.mp4", 1920, 1080, 12.0,
                                    1500);
    const QString videoLine = historyMetaText(video);
    // The line is checked at its start, middle and end, so these checks leave open what else may
    // stand between the parts.
    EXPECT_TRUE(videoLine.startsWith(QStringLiteral("1920×1080"))) << videoLine.toStdString();
    EXPECT_TRUE(videoLine.contains(QStringLiteral("• 00:12"))) << videoLine.toStdString();
    EXPECT_TRUE(videoLine.endsWith(QStringLiteral("• 1.5 KB"))) << videoLine.toStdString();

    const CaptureHistoryEntry image(QUuid::createUuid(), {}, "Shot", CaptureMediaKind::image, "s.png", 800, 600,
                                    std::nullopt, 999);
    // Without a duration its separator goes too, leaving the one bullet between the dimensions and
    // the file size.
    EXPECT_EQ(historyMetaText(image).count(QStringLiteral("•")), 1);
}

TEST(HistoryCardMenu, OnlyImagesPinAndDeleteComesLastAfterADivider) {
    const auto image = historyCardMenu(CaptureMediaKind::image, VeskLanguage::en);
    const auto video = historyCardMenu(CaptureMediaKind::video, VeskLanguage::en);
    ASSERT_EQ(image.size(), 6u);
    ASSERT_EQ(video.size(), 5u);
    EXPECT_EQ(image[2].action, HistoryCardAction::pin);
    // Looks at each entry rather than at index 2, so pin cannot slip into another place in the
    // video menu.
    for (const auto& item : video) EXPECT_NE(item.action, HistoryCardAction::pin);
    EXPECT_EQ(image.back().action, HistoryCardAction::remove);
    EXPECT_TRUE(image.back().separatorBefore);
    // Marked destructive as well as set apart by the separator, so the menu can tell removal from
    // the other actions.
    EXPECT_TRUE(image.back().destructive);
    EXPECT_EQ(image[3].title, QStringLiteral("Share"));
    EXPECT_EQ(image[4].title, QStringLiteral("Show in Folder"));
    EXPECT_EQ(historyCardMenu(CaptureMediaKind::image, VeskLanguage::tr)[4].title, QStringLiteral("Klasörde Göster"));
}

TEST(HistoryCardMenu, OutsideTextKeepsItsAmpersandAndTheQuestionNamesTheTotal) {
    // Qt reads a single "&" in menu text as a mnemonic marker and shows "&&" as one ampersand.
    EXPECT_EQ(menuSafeText(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(clearAllQuestion(7, VeskLanguage::en),
              QStringLiteral("Delete all 7 captures and recordings with their files?"));
    EXPECT_EQ(clearAllQuestion(7, VeskLanguage::tr),
              QStringLiteral("Tüm 7 yakalama ve kayıt, dosyalarıyla birlikte silinsin mi?"));
}

TEST(SettingsTexts, AutoDismissValue) {
    struct Case {
        double seconds;
        const char* en;
        const char* tr;
    };
    // Every ordered comparison with NaN is false, so a plain "less than one" test would let it
    // through to the number formatting.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Anything below one second, negatives included, reads as staying open. From there the
    // fraction is dropped, 29.9 giving 29, and both 1e300 and infinity end at the cap of 1000000.
    for (const Case c : {Case{0, "Stay Open", "Açık Kalsın"}, Case{0.5, "Stay Open", "Açık Kalsın"},
                         Case{12, "12s", "12sn"}, Case{29.9, "29s", "29sn"}, Case{-3, "Stay Open", "Açık Kalsın"},
                         Case{nan, "Stay Open", "Açık Kalsın"}, Case{1e300, "1000000s", "1000000sn"},
                         Case{std::numeric_limits<double>::infinity(), "1000000s", "1000000sn"}}) {
        EXPECT_EQ(autoDismissValueText(c.seconds, VeskLanguage::en), QString::fromUtf8(c.en)) << c.seconds;
        EXPECT_EQ(autoDismissValueText(c.seconds, VeskLanguage::tr), QString::fromUtf8(c.tr)) << c.seconds;
    }
}

TEST(SettingsTexts, ShortcutReferenceShowsTheDelayAndLinuxKeys) {
    const auto en = hotkeyRows(10, VeskLanguage::en);
    ASSERT_EQ(en.size(), 9u);
    EXPECT_EQ(en[4].keys, QStringLiteral("Ctrl+Alt+5"));
    EXPECT_EQ(en[4].description, QStringLiteral("Timed / Delayed Screenshot (10s)"));
    // Only the description takes the delay, 10 giving "(10s)" and 3 giving "(3sn)"; the keys
    // "Ctrl+Alt+5" are fixed.
    EXPECT_EQ(hotkeyRows(3, VeskLanguage::tr)[4].description, QStringLiteral("Zamanlı Ekran Görüntüsü (3sn)"));
    for (const auto& row : en) {
        EXPECT_FALSE(row.description.contains(QChar(0x2318))) << row.description.toStdString();
        // The prefix is checked on all nine rows, so a row added with another key combination has
        // to be reflected here.
        EXPECT_TRUE(row.keys.startsWith(QStringLiteral("Ctrl+Alt+"))) << row.keys.toStdString();
    }
}

TEST(SettingsTexts, SignatureLineByStatus) {
    const auto stable = signatureLine(VeskCodeSignatureStatus::stableCertificate("anchor"), VeskLanguage::en);
    EXPECT_TRUE(stable.stable);
    EXPECT_TRUE(stable.text.startsWith(QStringLiteral("Stable Certificate Signature")));
    const auto adHoc = signatureLine(VeskCodeSignatureStatus::adHocCDHash("cdhash H\"ab12\""), VeskLanguage::en);
    EXPECT_FALSE(adHoc.stable);
    // The hash text is shown as it was passed in, inner quotes included, after the "Signature: "
    // label.
    EXPECT_EQ(adHoc.text, QStringLiteral("Signature: cdhash H\"ab12\""));
    // What every build here reports: said as it is on Linux, in both languages.
    const auto unsignedEn = signatureLine(VeskCodeSignatureStatus::unsignedCode(), VeskLanguage::en);
    EXPECT_TRUE(unsignedEn.stable) << "no warning: permissions here survive updates";
    EXPECT_EQ(unsignedEn.text, QStringLiteral("Not code-signed — Linux ties no permission to a signature."));
    EXPECT_EQ(signatureLine(VeskCodeSignatureStatus::unsignedCode(), VeskLanguage::tr).text,
              QStringLiteral("Kod imzası yok — Linux izinleri imzaya bağlamaz."));
    // For the unknown status only the wording is fixed here; its stable flag is not checked.
    EXPECT_EQ(signatureLine(VeskCodeSignatureStatus::unknown(), VeskLanguage::en).text,
              QStringLiteral("Signature: unknown"));
    EXPECT_EQ(signatureLine(VeskCodeSignatureStatus::unknown(), VeskLanguage::tr).text,
              QStringLiteral("İmza: bilinmiyor"));
}

TEST(SettingsTexts, RecheckBannerFollowsScreenRecordingOnly) {
    const auto now = std::chrono::system_clock::now();
    const auto granted = permissionRecheckBanner(true, VeskLanguage::en, now);
    EXPECT_EQ(granted.actionKey(), "perm-check");
    EXPECT_TRUE(granted.isSuccess());
    // The recheck is over when the banner is made, so it must not appear as work in progress.
    EXPECT_FALSE(granted.isRunning());
    EXPECT_EQ(granted.headline(), "✓ Screen Recording permission active");
    const auto missing = permissionRecheckBanner(false, VeskLanguage::tr, now);
    EXPECT_FALSE(missing.isSuccess());
    // Only the granted headline carries the check mark; the missing one is plain text.
    EXPECT_EQ(missing.headline(), "Ekran Kaydı izni henüz verilmedi");
}
