#pragma once
// The studio window's content: the header bar, the permission banner, the
// mode switcher, the action feedback strip while a banner is set, and the
// page of the current mode made by one mode→page factory; the default
// factory's settings page is built once and shown again, back at its top, on
// every later visit (it holds nothing of its own). Local files
// dropped on it open one by one, in the order the drop lists them (never in
// the scrolling stitch, which takes its own drops); toasts slide in above
// everything without taking clicks; the version and logs sheet opens as a
// window-modal dialog while the view model asks for it.
// Holds only the view model. GUI thread only.

#include <filesystem>
#include <functional>

#include <QAbstractAnimation>
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

class ActionFeedbackStrip;
class ModeSwitcherBar;
class QMimeData;
class QVBoxLayout;
class UnifiedHeaderBar;
class VeskToastBanner;
namespace platform {
class Bundle;
}

class MainStudioView : public QWidget {
    Q_OBJECT

public:
    using PageFactory = std::function<QWidget*(StudioMode, GlimraStudioViewModel&)>;

    // The version sheet's smallest size, and the size it opens at when the
    // screen has room: enough for the version card, the release history and
    // a screenful of log lines without scrolling.
    static constexpr QSize kVersionSheetSize{720, 580};
    static constexpr QSize kVersionSheetPreferredSize{760, 880};
    // Room left around the sheet on a small screen, in points.
    static constexpr QSize kVersionSheetScreenMargin{40, 80};
    // The version sheet's opening size on a screen with `available` room.
    static QSize versionSheetSize(QSize available);
    // The studio window's smallest size; everything must fit in it.
    static constexpr QSize kMinimumWindowSize{1120, 700};
    static constexpr int kToastAnimationMilliseconds = 200;

    explicit MainStudioView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    // The page of each mode.
    static QWidget* defaultPage(StudioMode mode, GlimraStudioViewModel& viewModel);
    void setPageFactory(PageFactory factory);

    // The local files a drop would open, in order; empty when it is refused.
    static std::vector<std::filesystem::path> droppedFiles(const QMimeData& mime, StudioMode mode);

    QWidget* page() const { return page_; }
    UnifiedHeaderBar* header() const { return header_; }
    ModeSwitcherBar* modeSwitcher() const { return modeSwitcher_; }
    ActionFeedbackStrip* strip() const { return strip_; }
    VeskToastBanner* toast() const { return toast_; }
    // The toast's entrance while it runs, else null.
    QAbstractAnimation* toastAnimation() const { return toastAnimation_; }
    // Where the toast rests: centred, 22 points above the bottom edge.
    QRect toastRestingGeometry() const;
    QDialog* versionSheet() const { return sheet_; }
    // Where the sheet reads the release log; the running application's bundle unless replaced.
    void setBundle(const platform::Bundle& bundle) { bundle_ = &bundle; }

    // Opens one dropped file; the view model's command unless replaced.
    std::function<void(const std::filesystem::path&)> openDroppedFile;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage();
    void showBanner();
    void showToast();
    void placeToast();
    void showVersionSheet();

    GlimraStudioViewModel& viewModel_;
    PageFactory factory_;
    const platform::Bundle* bundle_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    UnifiedHeaderBar* header_ = nullptr;
    ModeSwitcherBar* modeSwitcher_ = nullptr;
    ActionFeedbackStrip* strip_ = nullptr;
    QWidget* page_ = nullptr;
    bool defaultFactory_ = true;
    // The settings page while it is kept between visits.
    QPointer<QWidget> keptSettings_;
    VeskToastBanner* toast_ = nullptr;
    QPointer<QAbstractAnimation> toastAnimation_;
    QWidget* dropOutline_ = nullptr;
    QPointer<QDialog> sheet_;
    QPixmap ground_;
};
