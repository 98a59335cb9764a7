// Both looks of the feedback button open the web feedback page.

#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"

#include <QHBoxLayout>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

struct OpenCase {
    VeskFeedbackButtonStyle style;
    VeskLanguage language;
    std::string appName;
    VeskAppVersion version;
    const char* path;
    bool hasAppAndVersion;
};

TEST(VeskFeedbackButton, OpensTheFeedbackPageForAFeatureInBothLooks) {
    const OpenCase cases[] = {
        {VeskFeedbackButtonStyle::compactIcon, VeskLanguage::en, "Glimra", {"1.2", "45"}, "/en/feedback", true},
        {VeskFeedbackButtonStyle::labeledPill, VeskLanguage::en, "Glimra", {"1.2", "45"}, "/en/feedback", true},
        {VeskFeedbackButtonStyle::labeledPill, VeskLanguage::tr, "Glimra", {"1.2", "45"}, "/tr/geri-bildirim", true},
        {VeskFeedbackButtonStyle::compactIcon, VeskLanguage::de, "!!", {"", ""}, "/de/feedback", false},
    };
    for (const auto& c : cases) {
        testsupport::ScopedDesktopOpener desktop;
        VeskFeedbackButton button(c.appName, c.version, VeskFeedbackKind::feature, c.language, c.style,
                                  std::string("https://example.org"));
        button.resize(button.sizeHint());
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(desktop.opened.size(), 1u) << c.path;
        const QUrl url = desktop.opened[0];
        const QUrlQuery query(url);
        EXPECT_EQ(url.path(), QString::fromLatin1(c.path));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("type")), QStringLiteral("feature"));
        EXPECT_EQ(query.hasQueryItem(QStringLiteral("app")), c.hasAppAndVersion) << c.path;
        EXPECT_EQ(query.hasQueryItem(QStringLiteral("version")), c.hasAppAndVersion) << c.path;
    }
}

TEST(VeskFeedbackButton, TheIconIsAnUnfocusedButtonThatKeepsItsSize) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* icon = new VeskFeedbackButton("Glimra", {"1.2", "45"}, VeskFeedbackKind::feature, VeskLanguage::tr,
                                        VeskFeedbackButtonStyle::compactIcon);
    layout->addWidget(icon);
    row.resize(600, 80);
    row.show();
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(icon->size(), icon->sizeHint());
    EXPECT_EQ(icon->accessibleName(), QString::fromUtf8("Sizi dinliyoruz — Hata bildir veya fikir paylaş"));
    EXPECT_EQ(icon->toolTip(), icon->accessibleName());
}

} // namespace
