#pragma once
// The AI settings card's quick picks: the active model in a pill and up to
// four tiles (Auto, Fast & Economical, Most Capable, Free (Local)), each
// present when its model exists; a press chooses that tile's row. GUI thread
// only.

#include <array>
#include <functional>

#include <QAbstractButton>
#include <QColor>

#include "VeskKit/AI/VeskAIModelSelection.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

class QGridLayout;
class QLabel;
class VeskCapsuleLabel;
class VeskAIQuickPickTile;

class VeskAIQuickPicksSection : public VeskGlassCard {
    Q_OBJECT
public:
    explicit VeskAIQuickPicksSection(QWidget* parent = nullptr);

    void refresh(const VeskAIQuickPicks& picks, const std::string& configuredModel, VeskLanguage language,
                 const QColor& accent);
    std::function<void(const VeskUnifiedModelRowItem&)> onPick;

    VeskCapsuleLabel* activePill() const { return active_; }
    // Tiles in order auto, fast, capable, local; hidden when their pick is absent.
    VeskAIQuickPickTile* tile(int index) const { return tiles_.at(static_cast<std::size_t>(index)); }

private:
    QLabel* title_;
    QLabel* subtitle_;
    VeskCapsuleLabel* active_;
    QGridLayout* grid_;
    std::array<VeskAIQuickPickTile*, 4> tiles_{};
};

// One tile: title, badge (or "✓ Selected"), description and the model's name.
class VeskAIQuickPickTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskAIQuickPickTile(QWidget* parent = nullptr);
    void setContent(const QString& title, const QString& badge, const QColor& badgeTint, const QString& description,
                    const QString& modelName, bool selected, const QColor& accent, const QString& selectedText);
    bool isSelectedTile() const { return selected_; }
    QString badgeText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    VeskCapsuleLabel* badge_;
    QLabel* description_;
    QLabel* model_;
    bool selected_ = false;
    QColor accent_;
};
