// The feedback strip's look for each banner state, and its dismiss button.

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include "Glimra/Studio/ActionFeedbackStrip.hpp"

using glimra::studio::StripState;

namespace {

// Builds a banner with a fixed title and time, so that only the arguments can change the look
// under test.
ActionFeedbackBanner banner(bool running, bool success, std::optional<double> progress,
                            std::optional<std::string> detail = std::nullopt,
                            std::vector<ActionStepRecord> steps = {}) {
    return ActionFeedbackBanner("capture-output", running, success, "Copied", std::move(detail), progress,
                                std::move(steps),
                                std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
}

TEST(ActionFeedbackStripLook, StatesDecideGlyphTimeBarAndDismiss) {
    struct Case {
        bool running;
        bool success;
        std::optional<double> progress;
        StripState state;
        bool bar;
        double borderAlpha;
    };
    // The third case carries a progress of 0.4 and still expects no bar: progress is shown only
    // while running. A banner that is neither running nor successful counts as warned.
    for (const Case c : {Case{true, false, std::nullopt, StripState::running, false, 0.55},
                         Case{true, false, 0.4, StripState::running, true, 0.55},
                         Case{false, true, 0.4, StripState::succeeded, false, 0.38},
                         Case{false, false, std::nullopt, StripState::warned, false, 0.48}}) {
        const auto look = glimra::studio::stripLook(banner(c.running, c.success, c.progress), QLocale::c());
        EXPECT_EQ(look.state, c.state);
        EXPECT_EQ(look.progress.has_value(), c.bar);
        EXPECT_EQ(look.showsSpinner, c.running);
        EXPECT_EQ(look.showsDismiss, !c.running);
        // The time is shown only once the action has ended, together with the dismiss button; the
        // spinner is shown only before that.
        EXPECT_EQ(look.time.isEmpty(), c.running);
        // The tolerance is needed because QColor stores alpha in steps and may not give back the
        // exact fraction.
        EXPECT_NEAR(look.border.alphaF(), c.borderAlpha, 0.01);
    }
    const auto failed = glimra::studio::stripLook(banner(false, false, std::nullopt), QLocale::c());
    EXPECT_STREQ(failed.glyph->name, "exclamationmark.triangle.fill");
}

TEST(ActionFeedbackStripLook, DetailStepsAndDurations) {
    // A detail that is present but empty looks the same as no detail.
    EXPECT_TRUE(glimra::studio::stripLook(banner(false, true, std::nullopt, ""), QLocale::c()).detail.isEmpty());
    const auto look = glimra::studio::stripLook(
        banner(false, true, std::nullopt, "saved",
               {ActionStepRecord(QUuid::createUuid(), "Capture", ActionStepRecord::Status::success, 240),
                ActionStepRecord(QUuid::createUuid(), "Copy", ActionStepRecord::Status::failure, 0),
                ActionStepRecord(QUuid::createUuid(), "Save", ActionStepRecord::Status::running, std::nullopt)}),
        QLocale::c());
    EXPECT_EQ(look.detail, QStringLiteral("saved"));
    ASSERT_EQ(look.steps.size(), 3u);
    EXPECT_EQ(look.steps[0].duration, QStringLiteral("(240ms)"));
    // A measured 0 is shown as a duration; only a step without a duration, like the running one
    // below, leaves the text empty.
    EXPECT_EQ(look.steps[1].duration, QStringLiteral("(0ms)"));
    EXPECT_STREQ(look.steps[1].symbol.name, "xmark");
    EXPECT_TRUE(look.steps[2].duration.isEmpty());
}

TEST(ActionFeedbackStripLook, TimeFormatDropsTheTimeZone) {
    for (const char* name : {"en_US", "tr_TR", "de_DE"}) {
        const QLocale locale(QString::fromLatin1(name));
        const QString format = glimra::studio::stripTimeFormat(locale);
        // In a Qt time format t stands for the time zone and s for the seconds. The zone must go
        // and the seconds must stay in each of these locales.
        EXPECT_FALSE(format.contains(QLatin1Char('t'))) << name << " " << format.toStdString();
        EXPECT_TRUE(format.contains(QLatin1Char('s'))) << name;
    }
}

TEST(ActionFeedbackStrip, DismissReportsAndARunningBannerHasNoButton) {
    int dismissed = 0;
    ActionFeedbackStrip ended(banner(false, true, 0.5), [&] { ++dismissed; });
    ASSERT_NE(ended.dismissButton(), nullptr);
    // The banner has a progress of 0.5, but it has ended, so no bar is created.
    EXPECT_EQ(ended.progressBar(), nullptr);
    ended.dismissButton()->click();
    EXPECT_EQ(dismissed, 1);
    ActionFeedbackStrip running(banner(true, false, 0.4), [&] { ++dismissed; });
    EXPECT_EQ(running.dismissButton(), nullptr);
    ASSERT_NE(running.progressBar(), nullptr);
    // The bar counts in thousandths: 0.4 becomes 400.
    EXPECT_EQ(running.progressBar()->value(), 400);
    EXPECT_EQ(running.progressBar()->width(), 90);
}

} // namespace
