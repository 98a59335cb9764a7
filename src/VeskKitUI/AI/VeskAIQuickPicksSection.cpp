/*
 * Shows up to four suggested models as clickable tiles in two columns and hands the chosen row to
 * onPick. The section creates its tiles once; refresh binds them to the current picks, hides those
 * without one and closes the holes in the grid. Text, colours, selection and click handler all
 * come from refresh, so it has to run again whenever the picks, the configured model, the language
 * or the accent change.
 */
#include "VeskKitUI/AI/VeskAIQuickPicksSection.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

using vesk::settings::label;
using vesk::settings::withAlpha;

constexpr int kTilePadding = 11;
// A lower limit applied by all three size methods below, so tiles with little text do not end up
// flatter than the rest.
constexpr int kTileMinHeight = 84;
constexpr qreal kTileRadius = 11;

QString qs(const std::string& text) { return QString::fromStdString(text); }

} // namespace

VeskAIQuickPickTile::VeskAIQuickPickTile(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(kTileMinHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
    column->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    title_ = label({}, 12.5, QFont::DemiBold, VeskGlassTokens::textPrimary());
    badge_ = new VeskCapsuleLabel({}, 10, QFont::DemiBold, 6.5, 2);
    top->addWidget(title_);
    top->addStretch();
    top->addWidget(badge_);
    column->addLayout(top);
    description_ = label({}, 11, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    column->addWidget(description_);
    // The stretch pushes the model name to the bottom edge, so the names line up across tiles of
    // equal height.
    column->addStretch();
    model_ = label({}, 10.5, QFont::Medium, VeskGlassTokens::textMuted());
    column->addWidget(model_);
    // The labels cover much of the button, so they let mouse events through to it. The casts give
    // the list a single element type, which the braces need.
    for (QWidget* child : {static_cast<QWidget*>(title_), static_cast<QWidget*>(badge_),
                           static_cast<QWidget*>(description_), static_cast<QWidget*>(model_)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VeskAIQuickPickTile::setContent(const QString& title, const QString& badge, const QColor& badgeTint,
                                     const QString& description, const QString& modelName, bool selected,
                                     const QColor& accent, const QString& selectedText) {
    selected_ = selected;
    accent_ = accent;
    vesk::settings::setText(*title_, title);
    // Selection outranks the tile's own badge: a tile with the badge "Recommended" shows "✓
    // Selected" in the success colour until another model is configured.
    const QColor tint = selected ? VeskGlassTokens::success() : badgeTint;
    badge_->setText(selected ? "✓ " + selectedText : badge);
    badge_->setColors(tint, withAlpha(tint, 0.15));
    vesk::settings::setText(*description_, description);
    vesk::settings::setText(*model_, modelName);
    setAccessibleName(title);
    // The plate depends on selected_ and accent_, which no label knows about, so the tile asks for
    // its own repaint.
    update();
}

QString VeskAIQuickPickTile::badgeText() const { return badge_->text(); }

QSize VeskAIQuickPickTile::sizeHint() const {
    const QSize hint = layout()->sizeHint();
    return {hint.width(), std::max(kTileMinHeight, hint.height())};
}

QSize VeskAIQuickPickTile::minimumSizeHint() const {
    // The fixed width lets the grid squeeze a tile below the width its labels would like; the
    // height still follows the layout.
    return {80, std::max(kTileMinHeight, layout()->minimumSize().height())};
}

int VeskAIQuickPickTile::heightForWidth(int width) const {
    // The wrapping description needs more height as the width shrinks. A layout height of 70 gives
    // 84, one of 110 stays 110.
    return std::max(kTileMinHeight, layout()->totalHeightForWidth(width));
}

void VeskAIQuickPickTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints the background only; the labels are child widgets and draw themselves on top.
    vesk::paintGlassPlate(painter, QRectF(rect()), kTileRadius,
                          selected_ ? withAlpha(accent_, 0.16) : VeskGlassTokens::surface1(),
                          selected_ ? withAlpha(accent_, 0.8) : VeskGlassTokens::borderSubtle());
}

VeskAIQuickPicksSection::VeskAIQuickPicksSection(QWidget* parent) : VeskGlassCard(16, 14, nullptr, parent) {
    QVBoxLayout* column = contentLayout();
    column->setSpacing(11);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = label({}, 13.5, QFont::Bold, VeskGlassTokens::textPrimary());
    subtitle_ = label({}, 11.5, QFont::Normal, VeskGlassTokens::textSecondary(), true);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    header->addSpacing(6);
    active_ = new VeskCapsuleLabel({}, 11, QFont::DemiBold, 9, 4);
    // Aligned to the top so that the capsule stays beside the title when the subtitle wraps.
    header->addWidget(active_, 0, Qt::AlignTop);
    column->addLayout(header);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(8);
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        // The tiles are not placed yet, because their cells depend on which picks exist; refresh
        // adds them to the grid.
        tiles_[i] = new VeskAIQuickPickTile;
        tiles_[i]->setObjectName(QStringLiteral("tile%1").arg(i));
    }
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    column->addLayout(grid_);
}

void VeskAIQuickPicksSection::refresh(const VeskAIQuickPicks& picks, const std::string& configuredModel,
                                      VeskLanguage language, const QColor& accent) {
    const auto t = [language](const char* en, const char* tr) { return qs(vesk::veskText(en, tr, language)); };
    vesk::settings::setText(*title_, t("2. Quick Model Selection", "2. Hızlı Model Seçimi"));
    vesk::settings::setText(*subtitle_, t("Not sure which to pick? Auto selects the best model for each task.",
                                          "Emin değilseniz Otomatik seçeneği sizin için en uygun modeli seçer."));
    active_->setText(t("Active", "Aktif") + ": " + qs(picks.activeLabel));
    active_->setColors(accent, withAlpha(accent, 0.14), withAlpha(accent, 0.35));

    // Tests the optional first, so a missing local pick counts as not installed.
    const bool localInstalled = picks.localPick && picks.localPick->isInstalledLocally;
    struct Spec {
        // A reference into picks, which is fine for an array that lives only during this call.
        const std::optional<VeskUnifiedModelRowItem>& pick;
        QString title, badge, description;
        QColor tint;
    };
    // The order ties each entry to the tile with the same index, so there must be at least as many
    // entries as tiles.
    const Spec specs[] = {
        {picks.autoPick, t("Auto", "Otomatik"), t("Recommended", "Önerilen"),
         t("Picks fast models for simple tasks and strong models for complex ones.",
           "Basit işlerde hızlı, zor işlerde güçlü modeli sizin yerinize kendi seçer."),
         VeskGlassTokens::success()},
        {picks.fastPick, t("Fast & Economical", "Hızlı & Ekonomik"), t("Everyday", "Günlük"),
         t("Great for summaries, quick answers, and everyday tasks.",
           "Özetleme, hızlı yanıtlar ve günlük kullanım için ideal."),
         VeskGlassTokens::accentCyan()},
        {picks.capablePick, t("Most Capable", "En Güçlü"), t("Detailed", "Detaylı"),
         t("Best for deep analysis, coding, and complex multi-step work.",
           "Detaylı analiz, kodlama ve karmaşık görevler için."),
         accent},
        {picks.localPick, t("Free (Local)", "Ücretsiz (Yerel)"),
         localInstalled ? t("Ready on this computer", "Bu bilgisayarda hazır") : t("Offline", "Çevrimdışı"),
         localInstalled ? t("Runs right on this computer with zero credits.",
                            "Kredi harcamadan doğrudan bilgisayarınızda çalışır.")
                        : t("Runs free on this computer when Ollama is open.",
                            "Ollama kuruluysa kredi harcamadan bilgisayarınızda ücretsiz çalışır."),
         VeskGlassTokens::success()},
    };
    // Counts only the tiles shown. Without a fast pick, auto goes to row 0, column 0, capable to
    // row 0, column 1 and local to row 1, column 0.
    int slot = 0;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        VeskAIQuickPickTile* tile = tiles_[i];
        const Spec& spec = specs[i];
        // Leaves the old cell first, since the tile may move to another one or disappear.
        grid_->removeWidget(tile);
        // Drops the click handler from the previous refresh. Without this, handlers would pile up
        // and one click would call onPick several times, also with outdated rows.
        tile->disconnect(this);
        if (!spec.pick) {
            tile->hide();
            continue;
        }
        // A copy, because the click handler outlives this call and must not refer to picks.
        const VeskUnifiedModelRowItem row = *spec.pick;
        tile->setContent(spec.title, spec.badge, spec.tint, spec.description, qs(row.displayName),
                         vesk::ai::isRowSelected(configuredModel, row), accent, t("Selected", "Seçili"));
        connect(tile, &QAbstractButton::clicked, this, [this, row] {
            if (onPick) onPick(row);
        });
        grid_->addWidget(tile, slot / 2, slot % 2);
        // Needed for a tile that an earlier refresh has hidden.
        tile->show();
        ++slot;
    }
}
