/*
 * Switches between a result page, with a header, three buttons and the scrollable picture, and an
 * empty page with a hint. setState() drops a state equal to the current one and otherwise lets
 * apply() rewrite texts, seal and picture. The picture widget holds the given image itself or has
 * a smaller copy made on the pool; a serial number keeps a late copy from replacing a newer
 * picture. Button clicks leave through the Actions callbacks.
 */
#include "Glimra/Stitch/StitchedPreviewPane.hpp"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCardParts.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/EditorValueTexts.hpp"
#include "Glimra/Editor/ElidedLabel.hpp"
#include "Glimra/Stitch/StitchPreviewSize.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/RunOnPool.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr int kResultSpacing = 10;
constexpr int kSealPoints = 13;
constexpr int kEmptySpacing = 12;
constexpr qreal kPictureRadius = 10;
constexpr double kShadowOpacity = 0.4;
constexpr double kShadowRadius = 12;
constexpr double kShadowOffsetY = 4;
constexpr int kShadowLayers = 6;
// Has to hold the whole shadow. The outermost layer grows by 12 / 2 = 6 on each side and sits 4
// lower, so it reaches 10 below the picture, within these 16.
constexpr int kShadowMargin = 16;

// The result with rounded corners and a shadow. It holds the result itself
// when the screen shows it at its own width or wider (the painter scales the
// exposed part up), else a copy scaled down once on the pool.
class StitchedPicture : public QWidget {
public:
    // apply() calls this on every state change, even for a new language, so an image with the same
    // cache key is ignored and not scaled again. Any other image, a null one included, raises the
    // serial, which makes a scaling still under way for an earlier image worthless.
    void setImage(const QImage& image) {
        if (image.cacheKey() == sourceKey_) return;
        sourceKey_ = image.cacheKey();
        ++serial_;
        const glimra::stitch::PreviewSize size = glimra::stitch::previewSize(image.size(), devicePixelRatioF());
        shown_ = size.points;
        // The old picture goes at once, as it would be stretched to the new size. Until a scaled
        // copy arrives, paintEvent() draws nothing, though the widget already has its final size.
        picture_ = QImage();
        if (!image.isNull() && size.pixels == image.size()) {
            // QImage shares its data, so this copies no pixels.
            picture_ = image;
        } else if (!image.isNull()) {
            // Counts the scaling runs alone; an image held as it is doesn't add to it.
            ++builds;
            platform::startDetached(scaleOnPool(image, size.pixels, serial_), "stitch preview scale");
        }
        // The margin is added on both sides: a picture of 760 x 4000 points makes a widget of 792
        // x 4032.
        setFixedSize(shown_ + QSize(2 * kShadowMargin, 2 * kShadowMargin));
        update();
    }
    const QImage& picture() const { return picture_; }
    int builds = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(kShadowMargin, kShadowMargin, shown_.width(), shown_.height());
        painter.setPen(Qt::NoPen);
        // Imitates a blurred shadow with six stacked shapes, from the largest to the smallest,
        // each with an opacity of 0.4 / 6, about 0.067. Where all six overlap they add up to about
        // 0.34, and at the outer edge a single faint layer is left.
        for (int i = kShadowLayers; i >= 1; --i) {
            const double grow = kShadowRadius * i / kShadowLayers;
            QPainterPath shadow;
            shadow.addRoundedRect(
                target.translated(0, kShadowOffsetY).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                kPictureRadius + grow / 2, kPictureRadius + grow / 2);
            painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, kShadowOpacity / kShadowLayers));
        }
        QPainterPath clip;
        clip.addRoundedRect(target, kPictureRadius, kPictureRadius);
        // Set only after the shadow is painted, since it would cut the shadow off at the picture's
        // edge.
        painter.setClipPath(clip);
        painter.drawImage(target, picture_);
    }

private:
    // The parameters are taken by value because the coroutine outlives the setImage() call that
    // started it. The work for the pool owns its image and touches no member of the widget.
    QCoro::Task<> scaleOnPool(QImage image, QSize pixels, quint64 serial) {
        auto scale = [image = std::move(image), pixels] {
            // The aspect ratio was already kept when `pixels` was worked out; keeping it again
            // here could give a size that differs from it by a rounding step.
            return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        QImage scaled = co_await platform::runOnPool(this, std::move(scale));
        if (serial != serial_) co_return; // another result came meanwhile
        picture_ = std::move(scaled);
        update();
    }

    // A null image has the cache key 0, so starting at -1 lets even a first null image through to
    // set the widget's size.
    qint64 sourceKey_ = -1;
    quint64 serial_ = 0;
    QSize shown_;
    QImage picture_;
};

} // namespace

StitchedPreviewPane::StitchedPreviewPane(State state, Actions actions, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), actions_(std::move(actions)) {
    using Style = EditorButton::Style;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget;
    outer->addWidget(stack_);

    result_ = new QWidget;
    auto* resultColumn = new QVBoxLayout(result_);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(kResultSpacing);
    auto* header = new QHBoxLayout;
    seal_ = new QLabel;
    seal_->setFixedSize(kSealPoints, kSealPoints);
    seal_->setScaledContents(true);
    header->addWidget(seal_);
    size_ = new QLabel;
    size_->setTextFormat(Qt::PlainText);
    QFont sizeFont = vesk::font(VeskTextStyle::caption, QFont::DemiBold);
    size_->setFont(sizeFont);
    header->addWidget(size_);
    // Many steps make a long list: it gives way to the buttons, cut.
    steps_ = new ElidedLabel(Qt::ElideRight);
    steps_->setFont(vesk::font(VeskTextStyle::caption2));
    steps_->setColour(VeskGlassTokens::textSecondary());
    header->addWidget(steps_, 1);
    // Holds the buttons at the right while no steps are shown.
    header->addStretch(0);
    copy_ = new EditorButton(Style::glass, VeskSymbol("doc.on.clipboard"), {});
    edit_ = new EditorButton(Style::glass, VeskSymbol("wand.and.stars"), {});
    save_ = new EditorButton(Style::primary, VeskSymbol("square.and.arrow.down"), {});
    // Pairs each button with the callback member it triggers; the order here is also the order
    // from left to right. The member is looked up in actions_ at the time of the click, and an
    // empty callback is skipped.
    const std::pair<EditorButton*, std::function<void()> Actions::*> wiring[] = {
        {copy_, &Actions::copy}, {edit_, &Actions::edit}, {save_, &Actions::save}};
    for (const auto& [button, action] : wiring) {
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            if (actions_.*action) (actions_.*action)();
        });
        header->addWidget(button);
    }
    resultColumn->addLayout(header);
    scroller_ = new QScrollArea;
    scroller_->setFrameShape(QFrame::NoFrame);
    // A picture smaller than the viewport is centred across and starts at the top.
    scroller_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroller_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    picture_ = new StitchedPicture;
    // The scroll area isn't set to resize its widget, so the picture keeps the fixed size that
    // setImage() gives it and a long result scrolls.
    scroller_->setWidget(picture_);
    resultColumn->addWidget(scroller_, 1);
    stack_->addWidget(result_);

    empty_ = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(kEmptySpacing);
    // Together with the equal stretch at the end of the column this centres the hint vertically.
    emptyColumn->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setPixmap(
        VeskIconRegistry::shared().pixmap(VeskSymbol("rectangle.expand.vertical"), 40, 2.0,
                                          VeskProductPalette(VeskProductPalette::deepCrimson).accentColor()));
    symbol->setFixedSize(40, 40);
    symbol->setScaledContents(true);
    emptyColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel;
    emptyTitle_->setTextFormat(Qt::PlainText);
    emptyTitle_->setFont(vesk::font(VeskTextStyle::headline));
    emptyTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(VeskGlassTokens::textPrimary())));
    emptyColumn->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel;
    emptyText_->setTextFormat(Qt::PlainText);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setFont(vesk::font(VeskTextStyle::subheadline));
    emptyText_->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(VeskGlassTokens::textSecondary())));
    emptyColumn->addWidget(emptyText_);
    emptyColumn->addStretch(1);
    stack_->addWidget(empty_);
    // Gives the labels, the seal and the picture their first content. It needs every widget above,
    // so it comes last.
    apply();
}

void StitchedPreviewPane::setState(const State& state) {
    if (state == state_) return;
    state_ = state;
    apply();
}

bool StitchedPreviewPane::isShowingResult() const { return stack_->currentWidget() == result_; }

// The cast holds because the constructor puts a StitchedPicture there; that class is local to this
// file, so its counter is handed out through this method.
int StitchedPreviewPane::pictureBuilds() const { return static_cast<StitchedPicture*>(picture_)->builds; }

// Null on the empty page and also while a scaled copy is still being made. The reference is to the
// widget's own member, so its content changes with the next picture.
const QImage& StitchedPreviewPane::heldPicture() const { return static_cast<StitchedPicture*>(picture_)->picture(); }

void StitchedPreviewPane::apply() {
    using glimra::editor::setLabelText;
    using glimra::editor::text;
    const VeskLanguage l = state_.language;
    // Both parts are needed, a picture to draw and a size to print in the header.
    const bool hasResult = !state_.preview.isNull() && !state_.resultPixels.isEmpty();
    stack_->setCurrentWidget(hasResult ? result_ : empty_);
    setLabelText(*size_, glimra::stitch::resultSizeText(state_.resultPixels));
    const bool warning = !state_.untrustedSteps.empty();
    // The seal is drawn again only when the warning flips. The pixmap test covers the first call,
    // where the new value may match the flag's starting value and the seal would otherwise stay
    // blank.
    if (warning != warning_ || seal_->pixmap().isNull()) {
        warning_ = warning;
        const QColor colour = warning ? VeskGlassTokens::warning() : VeskGlassTokens::success();
        seal_->setPixmap(VeskIconRegistry::shared().pixmap(
            VeskSymbol(warning ? "exclamationmark.triangle.fill" : "checkmark.seal.fill"), kSealPoints, 2.0, colour));
        size_->setStyleSheet(QStringLiteral("color: %1;").arg(glimra::editor::css(colour)));
    }
    const QString steps = glimra::stitch::stepsText(state_.steps);
    steps_->setText(steps);
    steps_->setVisible(!steps.isEmpty());
    copy_->setLabel(text("Copy Ctrl+V", "Kopyala Ctrl+V", l));
    edit_->setLabel(text("Edit & Beautify", "Düzenle & Beautify", l));
    save_->setLabel(text("Save", "Kaydet", l));
    // On the empty page a null image is passed, which releases the held picture and makes a copy
    // still on its way be dropped when it arrives.
    static_cast<StitchedPicture*>(picture_)->setImage(hasResult ? state_.preview : QImage());
    setLabelText(*emptyTitle_,
                 text("Stitched Long Screenshot Preview", "Birleştirilmiş Uzun Ekran Görüntüsü Önizlemesi", l));
    setLabelText(*emptyText_, text("Use Live Region Scroll Capture or drop 2+ overlapping images on the left.",
                                   "Soldan Canlı Alan Kaydırma başlatın veya 2+ örtüşen görsel bırakın.", l));
}
