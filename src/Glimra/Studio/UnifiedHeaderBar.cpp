/*
 * Lays out the studio's top row and connects its buttons to the view model. Clicks go straight to
 * view model commands, while the view model's change signals come back to small refresh methods
 * that re-read the state and update the labels, the copy highlight and the share button. The
 * "More" menu and the media to share are worked out at the click instead, from the values of the
 * StudioHeaderModel functions. The constructor must create all buttons before it runs the refresh
 * methods, since these use them unchecked.
 */
#include "Glimra/Studio/UnifiedHeaderBar.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "Glimra/Overlays/ShareMenu.hpp"
#include "Glimra/Studio/ExportPrimaryButton.hpp"
#include "Glimra/Studio/HistoryGalleryModel.hpp"
#include "Glimra/Studio/RecordMenuOrStopButton.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Foundation/VeskVersionBadge.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "VeskKitUI/Menus/VeskLanguageMenuButton.hpp"

namespace {

// The window system draws its own buttons: the row keeps the same room on both ends.
constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 8;
constexpr int kItemSpacing = 8;
constexpr int kBrandSpacing = 8;
constexpr qreal kBrandMarkPoints = 24;
constexpr qreal kAppNamePoints = 14;
constexpr int kSeparatorHeight = 20;
constexpr int kMinimumFlexibleSpace = 6;
// About 56 of 255 in alpha, so what lies behind the bar still shows through.
constexpr qreal kBackgroundOpacity = 0.22;

// The version badge as a chrome-less button; it never takes focus.
class BadgeButton : public QAbstractButton {
public:
    // Takes ownership of the badge by becoming its parent. The button's size is read from the
    // badge once, here, so it fits the text the badge has at this point.
    explicit BadgeButton(VeskVersionBadge* badge) : badge_(badge) {
        badge_->setParent(this);
        // The badge covers the whole button; without this it would be the target of the mouse and
        // the button would not see the click.
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFixedSize(badge_->sizeHint());
        setAccessibleName(badge_->text());
    }

protected:
    // QAbstractButton leaves painting to its subclasses, so an override is required. It stays
    // empty because the child badge draws itself.
    void paintEvent(QPaintEvent*) override {}

private:
    VeskVersionBadge* badge_;
};

// A style sheet colour that keeps the alpha, with two decimals: white at half opacity becomes
// "rgba(255,255,255,0.50)".
QString hex(QColor colour) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

} // namespace

namespace glimra::studio {

// popup() returns at once while the menu stays open, so the menu must be on the heap and deletes
// itself on closing. The caller must not use it afterwards. The point (0, height) is the button's
// lower left corner, turned into screen coordinates.
void popUpBelow(QWidget& button, QMenu* menu) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(button.mapToGlobal(QPoint(0, button.height())));
}

} // namespace glimra::studio

// The buttons start with empty labels; refreshTexts() at the end gives them their words in the
// current language.
UnifiedHeaderBar::UnifiedHeaderBar(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel),
      shareMenu_(std::make_unique<ShareMenu>(viewModel.pasteboard(), viewModel.desktop())) {
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    row->setSpacing(kItemSpacing);

    auto* brand = new QHBoxLayout;
    brand->setSpacing(kBrandSpacing);
    brand->addWidget(new VeskBrandMark(kBrandMarkPoints, VeskBrandMarkStyle::currentApp()));
    auto* name = new QLabel(QStringLiteral("Glimra"));
    name->setFont(vesk::font(kAppNamePoints, QFont::Bold));
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(VeskGlassTokens::textPrimary())));
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    brand->addWidget(name);
    version_ = new BadgeButton(new VeskVersionBadge(viewModel_.appVersion(), false));
    version_->setObjectName(QStringLiteral("version"));
    connect(version_, &QAbstractButton::clicked, this, [this] { viewModel_.setShowVersionLogsSheet(true); });
    brand->addWidget(version_);
    row->addLayout(brand);

    auto* separator = new QFrame;
    separator->setFixedSize(1, kSeparatorHeight);
    separator->setStyleSheet(QStringLiteral("background: %1;").arg(hex(VeskGlassTokens::borderSubtle())));
    row->addWidget(separator);

    // Area and Screen have fixed shortcut tooltips that don't depend on the language, so
    // refreshTexts() leaves them alone.
    area_ = new VeskGlassButton(QString(), false);
    area_->setObjectName(QStringLiteral("area"));
    area_->setSymbol(VeskSymbol("viewfinder.rectangular"));
    area_->setToolTip(QStringLiteral("Ctrl+Alt+2"));
    connect(area_, &QAbstractButton::clicked, this, [this] { viewModel_.captureRegionInteractive(); });
    row->addWidget(area_);
    screen_ = new VeskGlassButton(QString(), false);
    screen_->setObjectName(QStringLiteral("screen"));
    screen_->setSymbol(VeskSymbol("macwindow.on.rectangle"));
    screen_->setToolTip(QStringLiteral("Ctrl+Alt+1"));
    connect(screen_, &QAbstractButton::clicked, this, [this] { viewModel_.captureFullScreen(); });
    row->addWidget(screen_);

    // The menu look is the plain glass look; the menu is built as it opens,
    // so the windows and the delay are current.
    more_ = new VeskGlassButton(QString(), false);
    more_->setObjectName(QStringLiteral("more"));
    more_->setSymbol(VeskSymbol("macwindow.badge.plus"));
    connect(more_, &QAbstractButton::clicked, this, [this] { glimra::studio::popUpBelow(*more_, buildMoreMenu()); });
    row->addWidget(more_);

    record_ = new RecordMenuOrStopButton(viewModel_);
    row->addWidget(record_);
    // The fixed gap keeps at least 6 pixels between the two halves in a narrow window; the stretch
    // takes whatever room is left and pushes the rest to the right edge.
    row->addSpacing(kMinimumFlexibleSpace);
    row->addStretch(1);

    copy_ = new VeskGlassButton(QString(), false);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setSymbol(VeskSymbol("doc.on.clipboard.fill"));
    connect(copy_, &QAbstractButton::clicked, this, [this] { viewModel_.copyRenderedImageToClipboard(); });
    row->addWidget(copy_);
    share_ = new VeskGlassButton(QString(), false);
    share_->setObjectName(QStringLiteral("share"));
    share_->setSymbol(VeskSymbol("square.and.arrow.up"));
    connect(share_, &QAbstractButton::clicked, this, &UnifiedHeaderBar::share);
    row->addWidget(share_);
    export_ = new ExportPrimaryButton(viewModel_);
    row->addWidget(export_);
    // The language is set before the toast, which names the newly chosen language. The button's
    // own state is brought in line by the languageChanged handler below.
    language_ = new VeskLanguageMenuButton(viewModel_.language(), [this](VeskLanguage language) {
        viewModel_.setLanguage(language);
        viewModel_.showToast(QString::fromStdString(language.displayName()), false);
    });
    row->addWidget(language_);

    // The default way to present the media. It is a replaceable function, so share() can hand its
    // result to something other than the menu.
    presentShare = [this](const glimra::studio::ShareMedia& media, QPoint anchor) {
        shareMenu_->popUp(this, anchor, media.file, media.image, viewModel_.language());
    };

    connect(&viewModel_, &GlimraStudioViewModel::languageChanged, this, [this] {
        language_->setLanguage(viewModel_.language());
        refreshTexts();
    });
    connect(&viewModel_, &GlimraStudioViewModel::lastClipboardSummaryChanged, this, &UnifiedHeaderBar::refreshCopy);
    // The three signals can share one loop only while their member pointers have the same type;
    // one with different parameters needs its own connect.
    for (auto signal : {&GlimraStudioViewModel::sourceImageChanged, &GlimraStudioViewModel::videoURLChanged,
                        &GlimraStudioViewModel::stitchedImageChanged}) {
        connect(&viewModel_, signal, this, &UnifiedHeaderBar::refreshShare);
    }
    // Signals report later changes only, so the first state has to be read by hand.
    refreshTexts();
    refreshCopy();
    refreshShare();
}

// Defined here, where ShareMenu is a complete type, as the unique_ptr needs that to delete it.
UnifiedHeaderBar::~UnifiedHeaderBar() = default;

// Returns a new menu with the bar as its parent. popUpBelow() makes it go away on closing;
// otherwise it would stay until the bar is destroyed.
QMenu* UnifiedHeaderBar::buildMoreMenu() {
    auto* menu = new QMenu(this);
    using Kind = glimra::studio::MoreMenuItem::Kind;
    // One local list serves both the model and the lookup below, so windowIndex fits it.
    const auto windows = viewModel_.availableWindows();
    for (const auto& item :
         glimra::studio::moreMenuItems(windows, viewModel_.preferences().defaultDelaySeconds, viewModel_.language())) {
        if (item.separatorBefore) menu->addSeparator();
        QAction* action = menu->addAction(glimra::studio::menuSafeText(item.title));
        const Kind kind = item.kind;
        // The action keeps its own copy of the window. The list can change while the menu is open,
        // and an index could then point to another window or past the end.
        const std::optional<CaptureWindowInfo> window =
            kind == Kind::window ? std::optional(windows[item.windowIndex]) : std::nullopt;
        connect(action, &QAction::triggered, this, [this, kind, window] {
            switch (kind) {
            case Kind::captureBar: viewModel_.openMacStyleCaptureBar(); break;
            case Kind::hoverSnapWindow: viewModel_.captureWindowInteractive(); break;
            case Kind::lastRegion: viewModel_.captureLastRegion(); break;
            case Kind::timedCapture: viewModel_.captureDelayedFullScreen(); break;
            case Kind::liveScrolling: viewModel_.startLiveScrollingRegionCapture(); break;
            case Kind::colorPicker: viewModel_.pickScreenColorInteractive(); break;
            case Kind::pasteImage: viewModel_.pasteImageFromClipboardIntoStudio(); break;
            case Kind::openMedia: viewModel_.openMediaPanel(); break;
            case Kind::refreshWindows: viewModel_.refreshShareableTargets(); break;
            // Safe to dereference, because the optional is filled for exactly this kind.
            case Kind::window: viewModel_.captureWindow(*window); break;
            }
        });
    }
    return menu;
}

// Collects the media at the click and either reports that there is nothing or passes it on with an
// anchor at the share button's lower left corner.
void UnifiedHeaderBar::share() {
    viewModel_.settleEditorPreview(); // never a preview still catching up with an edit
    const auto media =
        glimra::studio::headerShareMedia(viewModel_.mode(), viewModel_.lastVideoExportURL(), viewModel_.videoURL(),
                                         viewModel_.renderedPreviewImage(), viewModel_.stitchedPreview());
    // Can happen although the button is enabled: refreshShare() only asks whether a video is set,
    // while the media needs its file on disk and the video studio mode. A deleted recording with
    // no image ends here.
    if (media.isEmpty()) {
        viewModel_.showToast(glimra::studio::headerTexts(viewModel_.language()).nothingToShare, true);
        return;
    }
    if (presentShare) presentShare(media, share_->mapToGlobal(QPoint(0, share_->height())));
}

void UnifiedHeaderBar::refreshTexts() {
    const auto texts = glimra::studio::headerTexts(viewModel_.language());
    auto setText = [](QAbstractButton* button, const QString& text) {
        if (button->text() != text) button->setText(text);
    };
    setText(area_, texts.area);
    setText(screen_, texts.screen);
    setText(more_, texts.more);
    setText(copy_, texts.copy);
    copy_->setToolTip(texts.copyHelp);
    share_->setToolTip(texts.shareHelp);
    // The share button shows just a symbol and never gets a text, so screen readers need the name
    // set separately.
    share_->setAccessibleName(texts.shareHelp);
    version_->setToolTip(texts.versionHelp);
}

// The copy button is highlighted as long as the view model holds a clipboard summary.
void UnifiedHeaderBar::refreshCopy() { copy_->setActive(viewModel_.lastClipboardSummary().has_value()); }

// Looks at the source and stitched images and the video, not at the rendered preview, so no
// rendering has to be settled just to update the button.
void UnifiedHeaderBar::refreshShare() {
    share_->setEnabled(glimra::studio::canShare(!viewModel_.sourceImage().isNull(), viewModel_.videoURL().has_value(),
                                                !viewModel_.stitchedImage().isNull()));
}

void UnifiedHeaderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor background(0, 0, 0);
    background.setAlphaF(kBackgroundOpacity);
    painter.fillRect(rect(), background);
}
