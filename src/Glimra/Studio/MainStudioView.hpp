#pragma once
// The studio window's content: the mode switcher, the action feedback strip
// while a banner is set, and the page of the current mode made by one
// mode→page factory. Local files dropped on it open one by one, in the
// order the drop lists them (never in the scrolling stitch, which takes its
// own drops); toasts float above everything without taking clicks.
// Holds only the view model. GUI thread only.

#include <filesystem>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

class ActionFeedbackStrip;
class ModeSwitcherBar;
class QMimeData;
class QVBoxLayout;
class VeskToastBanner;

class MainStudioView : public QWidget {
    Q_OBJECT

public:
    using PageFactory = std::function<QWidget*(StudioMode, GlimraStudioViewModel&)>;

    explicit MainStudioView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    // The page of each mode.
    static QWidget* defaultPage(StudioMode mode, GlimraStudioViewModel& viewModel);
    void setPageFactory(PageFactory factory);

    // The local files a drop would open, in order; empty when it is refused.
    static std::vector<std::filesystem::path> droppedFiles(const QMimeData& mime, StudioMode mode);

    QWidget* page() const { return page_; }
    ModeSwitcherBar* modeSwitcher() const { return modeSwitcher_; }
    ActionFeedbackStrip* strip() const { return strip_; }
    VeskToastBanner* toast() const { return toast_; }

    // Opens one dropped file; the view model's command unless replaced.
    std::function<void(const std::filesystem::path&)> openDroppedFile;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPage();
    void showBanner();
    void showToast();
    void placeToast();

    GlimraStudioViewModel& viewModel_;
    PageFactory factory_;
    QVBoxLayout* layout_ = nullptr;
    ModeSwitcherBar* modeSwitcher_ = nullptr;
    ActionFeedbackStrip* strip_ = nullptr;
    QWidget* page_ = nullptr;
    VeskToastBanner* toast_ = nullptr;
    QWidget* dropOutline_ = nullptr;
};
