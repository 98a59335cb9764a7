// The stitch page over a real view model, and its frame list's drops.

#include <QApplication>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorValueTexts.hpp"
#include "Glimra/Editor/ElidedLabel.hpp"
#include "Glimra/Stitch/ScrollingStitchView.hpp"
#include "Glimra/Stitch/StitchFrameList.hpp"
#include "Glimra/Stitch/StitchPreviewSize.hpp"
#include "Glimra/Stitch/StitchedPreviewPane.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "support/EventLoopWait.hpp"
#include "support/ShownText.hpp"

namespace {

// The caller owns the result. The tests keep it in a unique_ptr, since drag and drop events only
// point to their data.
QMimeData* mimeWith(const QList<QUrl>& urls) {
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

TEST(StitchDrop, KeepsLocalFilesInTheirOrder) {
    // b comes before a, so a sorted result would fail, and the two remote addresses must drop out
    // without disturbing the order of the rest.
    std::unique_ptr<QMimeData> mime(mimeWith({QUrl::fromLocalFile("/tmp/b.png"), QUrl("https://example.com/a.png"),
                                              QUrl::fromLocalFile("/tmp/a.png"), QUrl("ftp://host/c.png")}));
    const auto files = glimra::stitch::droppedFrameFiles(*mime);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "/tmp/b.png");
    EXPECT_EQ(files[1], "/tmp/a.png");
    // Plain text that looks like a path is not a dropped file; only URLs count.
    QMimeData text;
    text.setText(QStringLiteral("/tmp/a.png"));
    EXPECT_TRUE(glimra::stitch::droppedFrameFiles(text).empty());
}

// Shows a real frame list with an empty state and records what it reports through its two actions,
// in call order.
class StitchFrameListTest : public ::testing::Test {
protected:
    void SetUp() override {
        StitchFrameList::Actions actions;
        actions.addFile = [this](const std::filesystem::path& file) { added.push_back(file); };
        actions.setDropTargeted = [this](bool on) { targeted.push_back(on); };
        list = std::make_unique<StitchFrameList>(StitchFrameList::State{}, actions);
        list->resize(300, 400);
        list->show();
        // Lets the show and resize events run, so the viewport is laid out before a drag is sent
        // to it.
        QApplication::processEvents();
    }

    // Plays a drag as the toolkit would: an enter event first, and the drop only if the enter was
    // accepted. Both go to the viewport, the part of a scroll area that receives them. Returns
    // true only when the drop was accepted as well.
    bool drop(const QList<QUrl>& urls) {
        std::unique_ptr<QMimeData> mime(mimeWith(urls));
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dropped);
        return dropped.isAccepted();
    }

    std::vector<std::filesystem::path> added;
    std::vector<bool> targeted;
    // Declared last so that it is destroyed first, while the vectors its actions write to still
    // exist.
    std::unique_ptr<StitchFrameList> list;
};

TEST_F(StitchFrameListTest, ThreeDroppedFilesAreAddedOneByOneInOrder) {
    // The names are out of alphabetical order on purpose, so sorting would show up.
    EXPECT_TRUE(
        drop({QUrl::fromLocalFile("/x/3.png"), QUrl::fromLocalFile("/x/1.png"), QUrl::fromLocalFile("/x/2.png")}));
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0], "/x/3.png");
    EXPECT_EQ(added[2], "/x/2.png");
    // One true on entering and one false on dropping: the highlight must not stay on after the
    // drop.
    EXPECT_EQ(targeted, (std::vector<bool>{true, false}));
}

TEST_F(StitchFrameListTest, DeclinesADropWithoutLocalFiles) {
    EXPECT_FALSE(drop({QUrl("https://example.com/frame.png")}));
    EXPECT_TRUE(added.empty());
    // The refusal comes at the enter event, so the drop highlight is never switched on.
    EXPECT_TRUE(targeted.empty());
}

// Opens the whole stitch page on a view model; the tests change the model and read the page's
// widgets.
class ScrollingStitchViewTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        // Fixes the language because the tests compare button texts.
        viewModel->setLanguage(VeskLanguage::en);
        page = std::make_unique<ScrollingStitchView>(*viewModel);
        page->resize(1200, 800);
        page->show();
        QApplication::processEvents();
    }

    // Replaces the whole queue and doesn't add to it, so queue(3) always leaves three frames. Each
    // frame gets its full picture and a thumbnail 120 wide, 75 high for 1440 × 900. The checks
    // that follow run without processing events, so the page has to update within setStitchFrames.
    void queue(int count) {
        GlimraStudioViewModel::StitchFrameList frames;
        for (int i = 0; i < count; ++i) {
            const QImage image = picture(1440, 900);
            frames.push_back({QUuid::createUuid(), image, image.scaledToWidth(120),
                              QStringLiteral("Screen #") + QString::number(i + 1)});
        }
        viewModel->setStitchFrames(frames);
    }

    std::unique_ptr<ScrollingStitchView> page;
};

TEST_F(ScrollingStitchViewTest, AnEmptyQueueShowsTheDropZoneAndDisablesClearAndStitch) {
    EXPECT_EQ(page->countBadge()->text(), QStringLiteral("0"));
    EXPECT_TRUE(page->frameList()->dropZone()->isVisible());
    EXPECT_FALSE(page->clearButton()->isEnabled());
    EXPECT_FALSE(page->stitchButton()->isEnabled());
    EXPECT_FALSE(page->previewPane()->isShowingResult());
    // One frame can be cleared but not stitched. Its row is both the first and the last, so
    // neither arrow is enabled.
    queue(1);
    EXPECT_FALSE(page->stitchButton()->isEnabled());
    EXPECT_TRUE(page->clearButton()->isEnabled());
    ASSERT_EQ(page->frameList()->rows().size(), 1u);
    EXPECT_FALSE(page->frameList()->rows()[0].up->isEnabled());
    EXPECT_FALSE(page->frameList()->rows()[0].down->isEnabled());
}

TEST_F(ScrollingStitchViewTest, RowsNumberThemselvesAndStitchingRelabelsTheButton) {
    queue(3);
    EXPECT_EQ(page->countBadge()->text(), QStringLiteral("3"));
    EXPECT_FALSE(page->frameList()->dropZone()->isVisible());
    // Positions are shown from 1 while rows are indexed from 0, so rows[2] reads #3. Only the ends
    // of the list lose an arrow.
    const auto& rows = page->frameList()->rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].position->text(), QStringLiteral("#3"));
    EXPECT_FALSE(rows[0].up->isEnabled());
    EXPECT_TRUE(rows[1].up->isEnabled());
    EXPECT_FALSE(rows[2].down->isEnabled());
    EXPECT_TRUE(page->stitchButton()->isEnabled());
    EXPECT_EQ(page->stitchButton()->text(), QString::fromUtf8("Stitch & Copy Ctrl+V"));

    // During a stitch only the stitch button is locked; clearing and adding a screen stay
    // possible.
    viewModel->setIsStitching(true);
    EXPECT_EQ(page->stitchButton()->text(), QString::fromUtf8("Stitching…"));
    EXPECT_FALSE(page->stitchButton()->isEnabled());
    EXPECT_TRUE(page->clearButton()->isEnabled());
    EXPECT_TRUE(page->screenButton()->isEnabled());
}

TEST_F(ScrollingStitchViewTest, AResultShowsItsSizeStepsAndAPictureScaledOnce) {
    QImage result(1440, 5210, QImage::Format_RGBA8888_Premultiplied);
    result.fill(QColor(40, 120, 200));
    viewModel->setStitchedImage(result);
    viewModel->setStitchedPreview(result);
    viewModel->setDetectedStitchSteps({612.0, 598.7});
    StitchedPreviewPane& pane = *page->previewPane();
    ASSERT_TRUE(pane.isShowingResult());
    EXPECT_EQ(pane.sizeLabel()->text(), QString::fromUtf8("1440 × 5210 px"));
    // Steps are cut to whole pixels, not rounded: 598.7 shows as 598.
    EXPECT_EQ(pane.stepsLabel()->text(), QStringLiteral("(+612px, +598px)"));
    // The picture is 760 points wide, and its widget may add up to 40 for the space around it.
    EXPECT_LE(pane.picture()->width(), 760 + 40);
    EXPECT_GE(pane.picture()->width(), 760);
    // Scaled on the pool: nothing is held until the copy comes back.
    EXPECT_TRUE(pane.heldPicture().isNull());
    // The finished copy is delivered through this thread's event loop, so the loop must run for it
    // to arrive.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !pane.heldPicture().isNull(); }));
    // At a ratio of 1 this is 760 × 2750, from 5210 × 760 / 1440 rounded.
    EXPECT_EQ(pane.heldPicture().size(),
              glimra::stitch::previewSize(result.size(), pane.picture()->devicePixelRatioF()).pixels);
    // Neither a new queue nor a new language touches the result, so the one scaled copy must be
    // kept and not built again.
    queue(2);
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(pane.pictureBuilds(), 1);
    EXPECT_EQ(pane.editButton()->text(), QStringLiteral("Düzenle & Beautify"));

    viewModel->setDetectedStitchSteps({});
    EXPECT_FALSE(pane.stepsLabel()->isVisible());
}

// Pixels of the picture's rows [top, bottom) and columns [0, right) within
// `reach` of `colour` in every channel.
int pixelsNear(const QImage& image, int right, int top, int bottom, const QColor& colour) {
    // The comparison is strict, so a channel may differ by up to 39.
    constexpr int reach = 40;
    int count = 0;
    // The bounds are clamped to the image because a label's rectangle may reach past it, and
    // pixelColor is only valid inside.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < std::min(right, image.width()); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) < reach && std::abs(c.green() - colour.green()) < reach &&
                     std::abs(c.blue() - colour.blue()) < reach;
        }
    return count;
}

// Fifteen steps, the last one joined at a guess: the size line warns as the
// banner does, and the step list, cut to the room left beside the buttons,
// keeps its whole text as a tooltip.
TEST_F(ScrollingStitchViewTest, AnUntrustedStepShowsTheSizeAsAWarningAndACutStepListKeepsItsText) {
    QImage result(484, 5600, QImage::Format_RGBA8888_Premultiplied);
    result.fill(QColor(250, 250, 250));
    viewModel->setStitchedImage(result);
    viewModel->setStitchedPreview(result);
    std::vector<double> steps(14, 364.0);
    steps.push_back(256.0);
    viewModel->setDetectedStitchSteps(steps);
    // Steps are indexed from 0, so 14 is the fifteenth and last one.
    viewModel->setUntrustedStitchSteps({14});
    StitchedPreviewPane& pane = *page->previewPane();
    ASSERT_TRUE(pane.isShowingResult());
    QApplication::processEvents();

    // The size line, its symbol included, in the pane's own pixels.
    const auto sizeLine = [&] {
        // A grab is measured in device pixels and widget geometry in points, so the label's edges
        // are multiplied by the ratio. The search starts at column 0 to take in the symbol left of
        // the label. QRect::bottom() is the last row inside, hence the + 1 for an exclusive end.
        const QImage shown = pane.grab().toImage();
        const QRect label(pane.sizeLabel()->mapTo(&pane, QPoint(0, 0)), pane.sizeLabel()->size());
        const double ratio = shown.devicePixelRatio();
        return std::pair{pixelsNear(shown, int(label.right() * ratio), int(label.top() * ratio),
                                    int((label.bottom() + 1) * ratio), VeskGlassTokens::warning()),
                         pixelsNear(shown, int(label.right() * ratio), int(label.top() * ratio),
                                    int((label.bottom() + 1) * ratio), VeskGlassTokens::success())};
    };
    const auto [warningPixels, successPixels] = sizeLine();
    // A minimum and not an exact count, because the number of coloured pixels depends on the font
    // and its smoothing.
    EXPECT_GT(warningPixels, 20);
    EXPECT_EQ(successPixels, 0);

    QWidget& stepList = *pane.stepsLabel();
    const QString full = glimra::stitch::stepsText(steps);
    // Makes sure the list really is too long for its label; otherwise the tooltip check would say
    // nothing about cut text.
    EXPECT_GT(QFontMetricsF(stepList.font()).horizontalAdvance(full), stepList.width()) << "the list should be cut";
    EXPECT_EQ(testsupport::shownText(stepList.toolTip()), full);
    // Cut, not pushed over the buttons.
    EXPECT_LE(stepList.mapTo(&pane, QPoint(stepList.width(), 0)).x(),
              pane.copyButton()->mapTo(&pane, QPoint(0, 0)).x());
    // The buttons must not be squeezed to make room for the list either.
    EXPECT_GE(pane.saveButton()->width(), pane.saveButton()->sizeHint().width());

    // With no untrusted step left, the same line must change fully to the success colour, so the
    // pane is grabbed again after its repaint.
    viewModel->setUntrustedStitchSteps({});
    QApplication::processEvents();
    const auto [warningAfter, successAfter] = sizeLine();
    EXPECT_EQ(warningAfter, 0);
    EXPECT_GT(successAfter, 20);
}

// A result the pane shows at its own width is drawn from itself: no copy.
TEST_F(ScrollingStitchViewTest, ANarrowResultIsHeldAsItIs) {
    QImage result(600, 3000, QImage::Format_RGBA8888_Premultiplied);
    result.fill(QColor(40, 120, 200));
    viewModel->setStitchedImage(result);
    viewModel->setStitchedPreview(result);
    StitchedPreviewPane& pane = *page->previewPane();
    // Equal cache keys mean both images share the same pixel data. No events are processed first,
    // so the picture has to be there at once.
    EXPECT_EQ(pane.heldPicture().cacheKey(), result.cacheKey());
    EXPECT_EQ(pane.pictureBuilds(), 0);
}

} // namespace
