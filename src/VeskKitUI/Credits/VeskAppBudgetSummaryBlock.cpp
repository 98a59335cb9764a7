/*
 * Shows the app's spending against its caps, with a badge and a list of warnings. The title, badge
 * and outer column are made once; the rows below them live in body_, which is thrown away and
 * rebuilt whenever the content changes. setContent() is the single way in, also for the
 * constructor: it compares the new snapshot with the stored one, and rebuild() then draws from the
 * stored members alone.
 */
#include "VeskKitUI/Credits/VeskAppBudgetSummaryBlock.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "VeskKit/Credits/VeskCreditsDisplayText.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskCompactProgressBar.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"

namespace {

using vesk::settings::label;
using vesk::settings::withAlpha;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// An uncapped row has no bar, so its ratio goes unused, and its value is drawn lighter than that
// of a capped row.
QWidget* spendRowWidget(const QString& title, const VeskSpendRowText& row, double ratio) {
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(label(title, 11, QFont::Normal, VeskGlassTokens::textSecondary()));
    line->addStretch();
    QLabel* value = label(qs(row.valueText), 11, row.isCapped ? QFont::Medium : QFont::Normal,
                          row.isCapped ? VeskGlassTokens::textPrimary() : VeskGlassTokens::textSecondary());
    value->setObjectName(QStringLiteral("spendValue"));
    line->addWidget(value);
    column->addLayout(line);
    if (row.isCapped) {
        auto* bar = new VeskCompactProgressBar(ratio, vesk::settings::tintColor(row.barTint, Qt::white));
        column->addWidget(bar);
    }
    return widget;
}

} // namespace

VeskAppBudgetSummaryBlock::VeskAppBudgetSummaryBlock(std::string appName, std::optional<VeskAppBudgetStatus> budget,
                                                     std::vector<VeskBudgetWarning> warnings, VeskLanguage language,
                                                     QWidget* parent)
    : QWidget(parent), language_(language) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(
        new VeskSymbolView(VeskSymbol("gauge.with.dots.needle.33percent"), 12, VeskGlassTokens::textSecondary()));
    title_ = label({}, 11.5, QFont::DemiBold, VeskGlassTokens::textPrimary());
    header->addWidget(title_);
    header->addStretch();
    badge_ = new VeskCapsuleLabel({}, 10, QFont::DemiBold, 6, 2);
    header->addWidget(badge_);
    column_->addLayout(header);
    // Comes last because rebuild() writes to title_, badge_ and column_, which must exist by then.
    setContent(std::move(appName), std::move(budget), std::move(warnings), language);
}

void VeskAppBudgetSummaryBlock::setContent(std::string appName, std::optional<VeskAppBudgetStatus> budget,
                                           std::vector<VeskBudgetWarning> warnings, VeskLanguage language) {
    // Equal content keeps the present widgets. The body_ test lets the first call through: an
    // empty name with no budget and no warnings equals the initial members, and without the test
    // the body would never be built.
    if (body_ && appName == appName_ && budget == budget_ && warnings == warnings_ && language == language_) return;
    appName_ = std::move(appName);
    budget_ = std::move(budget);
    warnings_ = std::move(warnings);
    language_ = language;
    rebuild();
}

void VeskAppBudgetSummaryBlock::rebuild() {
    const auto t = [this](const std::string& en, const std::string& tr) {
        return qs(vesk::veskText(en, tr, language_));
    };
    vesk::settings::setText(*title_, t(appName_ + " Spending", appName_ + " Harcaması"));
    // A reached cap outranks a near one when both flags are set. With neither, the badge keeps its
    // old text and colours but is hidden.
    badge_->setVisible(budget_ && (budget_->exceeded || budget_->nearLimit));
    if (budget_ && budget_->exceeded) {
        badge_->setText(t("Cap Reached", "Limit Doldu"));
        badge_->setColors(VeskGlassTokens::danger(), withAlpha(VeskGlassTokens::danger(), 0.16));
    } else if (budget_ && budget_->nearLimit) {
        badge_->setText(t("Near Cap", "Limite Yakın"));
        badge_->setColors(VeskGlassTokens::warning(), withAlpha(VeskGlassTokens::warning(), 0.16));
    }

    // Deleting the old body also takes it out of column_ and destroys its rows, so pointers to
    // those must not be kept across a rebuild. On the first call body_ is null and the delete does
    // nothing.
    delete body_;
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    if (budget_) {
        const auto add = [&](const QString& title, double spent, std::optional<double> limit,
                             std::optional<double> ratio) {
            // The exceeded flag covers the whole budget, so the ratio decides which row is marked:
            // with the flag set, a daily ratio of 1.2 and a monthly one of 0.4, only "Today"
            // counts as exceeded. A missing ratio counts as 0 and never marks its row.
            const bool exceeded = budget_->exceeded && ratio.value_or(0) >= 1;
            body->addWidget(spendRowWidget(title, vesk::credits::spendRow(spent, limit, ratio, exceeded, language_),
                                           ratio.value_or(0)));
        };
        add(t("Today", "Bugün"), budget_->spentTodayCredits, budget_->dailyLimitCredits,
            budget_->effectiveDailyRatio());
        add(t("This Month", "Bu Ay"), budget_->spentMonthCredits, budget_->monthlyLimitCredits,
            budget_->effectiveMonthlyRatio());
    } else {
        body->addWidget(label(t("No spending cap configured for " + appName_ + " yet.",
                                appName_ + " için henüz harcama limiti tanımlanmadı."),
                              11, QFont::Normal, VeskGlassTokens::textMuted(), true));
    }
    if (!warnings_.empty()) {
        auto* list = new QVBoxLayout;
        list->setSpacing(5);
        for (const VeskBudgetWarning& warning : warnings_) {
            // One colour per warning serves the symbol and, at 0.14 and 0.32 opacity, the two
            // surrounding tints, so severity is decided here and in the symbol choice only.
            const QColor color = warning.isCritical() ? VeskGlassTokens::danger() : VeskGlassTokens::warning();
            auto* row = new VeskNoticeBox(8, 6);
            row->setNotice(warning.isCritical() ? VeskSymbol("exclamationmark.octagon.fill")
                                                : VeskSymbol("exclamationmark.triangle.fill"),
                           color, qs(warning.message), withAlpha(color, 0.14), withAlpha(color, 0.32));
            // The warning's id in the object name lets a row be found with findChild() although
            // rows are recreated on every rebuild.
            row->setObjectName(QString::fromStdString("warning:" + warning.id()));
            list->addWidget(row);
        }
        body->addLayout(list);
    }
    column_->addWidget(body_);
    // A child made after its parent was shown stays hidden until told.
    body_->show();
}
