#pragma once
// The studio window's top row: the brand with the version badge (it opens
// the version and logs sheet), Area and Screen, the "More" menu of capture
// commands and windows, the recording control, then at the trailing edge
// Copy, Share (our share menu), the primary export button and the language
// menu. Holds no state; follows the view model. GUI thread only.

#include <functional>
#include <memory>

#include <QPoint>
#include <QWidget>

#include "Glimra/Studio/StudioHeaderModel.hpp"

class ExportPrimaryButton;
class GlimraStudioViewModel;
class QAbstractButton;
class QMenu;
class RecordMenuOrStopButton;
class ShareMenu;
class VeskGlassButton;
class VeskLanguageMenuButton;

namespace glimra::studio {
// Opens a menu of the header ("More", "Record") under its button; the menu
// goes when it closes.
void popUpBelow(QWidget& button, QMenu* menu);
} // namespace glimra::studio

class UnifiedHeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumHeight = 52;

    explicit UnifiedHeaderBar(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);
    ~UnifiedHeaderBar() override;

    QAbstractButton* versionButton() const { return version_; }
    VeskGlassButton* areaButton() const { return area_; }
    VeskGlassButton* screenButton() const { return screen_; }
    VeskGlassButton* moreButton() const { return more_; }
    RecordMenuOrStopButton* recordControl() const { return record_; }
    VeskGlassButton* copyButton() const { return copy_; }
    VeskGlassButton* shareButton() const { return share_; }
    ExportPrimaryButton* exportButton() const { return export_; }
    VeskLanguageMenuButton* languageButton() const { return language_; }
    // The "More" menu as it would open now (owned by the bar).
    QMenu* buildMoreMenu();

    // Shows what Share offers at the anchor; our share menu unless replaced.
    std::function<void(const glimra::studio::ShareMedia&, QPoint globalAnchor)> presentShare;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void share();
    void refreshTexts();
    void refreshCopy();
    void refreshShare();

    GlimraStudioViewModel& viewModel_;
    std::unique_ptr<ShareMenu> shareMenu_;
    QAbstractButton* version_ = nullptr;
    VeskGlassButton* area_ = nullptr;
    VeskGlassButton* screen_ = nullptr;
    VeskGlassButton* more_ = nullptr;
    RecordMenuOrStopButton* record_ = nullptr;
    VeskGlassButton* copy_ = nullptr;
    VeskGlassButton* share_ = nullptr;
    ExportPrimaryButton* export_ = nullptr;
    VeskLanguageMenuButton* language_ = nullptr;
};
