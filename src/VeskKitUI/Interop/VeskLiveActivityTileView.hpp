#pragma once
// One application's live activity tile: its symbol on a tone-tinted plate,
// the title in the view's language, the main figure, an optional second line
// and an optional progress bar. Shows what it is given; a tile decoded from a
// file may hold a progress outside 0...1, which the bar clamps.

#include <QColor>
#include <QWidget>

#include "VeskKit/Interop/VeskLiveActivityTile.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;

class VeskLiveActivityTileView : public QWidget {
    Q_OBJECT
public:
    VeskLiveActivityTileView(VeskLiveActivityTile tile, VeskLanguage language, QWidget* parent = nullptr);

    void setTile(const VeskLiveActivityTile& tile);
    const VeskLiveActivityTile& tile() const { return tile_; }

    static QColor toneColor(VeskLiveActivityTone tone);
    // The bar's share: 0...1, 0 for NaN; nothing without a progress.
    static std::optional<double> barFraction(const std::optional<double>& progress);

    QString titleText() const;
    QString primaryText() const;
    QString secondaryText() const; // empty when hidden
    bool showsProgress() const;
    // The tile's symbol is in the icon set (otherwise a neutral dot is drawn).
    bool drawsOwnSymbol() const;

    QSize sizeHint() const override;

private:
    class Symbol;
    class Bar;
    void refresh();

    VeskLiveActivityTile tile_;
    VeskLanguage language_;
    Symbol* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* app_ = nullptr;
    QLabel* primary_ = nullptr;
    QLabel* secondary_ = nullptr;
    QLabel* percent_ = nullptr;
    Bar* bar_ = nullptr;
};
