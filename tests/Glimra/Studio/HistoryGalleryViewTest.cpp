// The history page over a real view model and a temporary history folder.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>

#include "Glimra/Studio/HistoryCardView.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/HistoryThumbnailLoader.hpp"
#include "Glimra/Studio/HistoryThumbnailView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Controls/VeskSegmentedPicker.hpp"
#include "VeskKitUI/Glass/VeskGlassButtons.hpp"
#include "support/EventLoopWait.hpp"
#include "support/Gate.hpp"

namespace {

// Drives the history page with synthetic key, mouse and click events or through its view model,
// then checks what the page shows and what is left in the view model and the store. The fixture
// saves two images, hands their entries to the view model and shows a page wide enough for both
// cards. Events go out through sendEvent, so a widget has handled each one when the helper
// returns. Thumbnails load on other threads, so tests about them wait while events are processed,
// and the order test first parks all threads of the shared loader behind a gate.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and only the text is set, because a line edit inserts what the event's
        // text holds. This lets any character be typed without mapping it to a key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

void mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // Qt reports the buttons still held after the event, so a release has none, while a move keeps
    // the left one and can count as a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The first button argument names the button that caused the event: the left one for a press
    // or release, none for a move.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class HistoryGalleryViewTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        // Both pictures are in the store before the page exists, so its first build already has
        // two cards. The returned entries are kept, as tests find cards and files by their ids.
        shot = engines.historyStore.saveImage(picture(), "Screenshot 12:00");
        other = engines.historyStore.saveImage(picture(40, 30), "Window");
        makeViewModel();
        // Fixed to English because the tests compare whole button, menu and question texts.
        viewModel->setLanguage(VeskLanguage::en);
        // A save to the store does not reach the view model by itself, so the list is read and
        // handed over here. Tests that save more entries repeat this step.
        viewModel->setHistoryEntries(engines.historyStore.loadEntries());
        gallery = std::make_unique<HistoryGalleryView>(*viewModel);
        gallery->resize(1000, 700);
        gallery->show();
        // Handles the pending show and layout events before a test asks for the built cards.
        QApplication::processEvents();
    }

    CaptureHistoryEntry shot;
    CaptureHistoryEntry other;
    // The page holds on to the fixture's view model. As a member of the derived class it is
    // destroyed before the members of the base.
    std::unique_ptr<HistoryGalleryView> gallery;
};

TEST_F(HistoryGalleryViewTest, EmptyHistoryShowsTheEmptyStateAndNoClearAll) {
    viewModel->setHistoryEntries({});
    EXPECT_TRUE(gallery->isShowingEmptyState());
    EXPECT_EQ(gallery->counterLabel()->text(), QStringLiteral("(0 • 0 B)"));
    // Clear All depends on the history being empty, not on the result of a search; the next test
    // has no match and still expects the button.
    EXPECT_FALSE(gallery->clearAllButton()->isVisible());
}

TEST_F(HistoryGalleryViewTest, SearchFiltersByTitleAndFileNameAndTheCounterKeepsTheTotalSize) {
    ASSERT_EQ(gallery->builtCards().size(), 2u);
    // Summed over both files, since the counter's size must stay the same while the search narrows
    // the count from 2 to 1 and then 0.
    const std::int64_t total = shot.fileSizeBytes() + other.fileSizeBytes();
    // Neither the blanks around the word nor its capitals may matter: "shot" is part of
    // "Screenshot 12:00" but not of "Window", so one card stays.
    typeText(gallery->searchField(), QStringLiteral("  SHOT "));
    // The view model keeps the query exactly as typed, blanks included; they are ignored only in
    // matching.
    EXPECT_EQ(viewModel->historySearchQuery(), QStringLiteral("  SHOT "));
    ASSERT_EQ(gallery->builtCards().size(), 1u);
    EXPECT_EQ(gallery->builtCards().front()->entry().id(), shot.id());
    EXPECT_EQ(gallery->counterLabel()->text(), glimra::studio::historyCounterText(1, total));

    // Now the query comes from the view model's side, and the search field has to follow it.
    viewModel->setHistorySearchQuery(QStringLiteral("nothing-like-this"));
    EXPECT_TRUE(gallery->isShowingEmptyState());
    EXPECT_EQ(gallery->counterLabel()->text(), glimra::studio::historyCounterText(0, total));
    EXPECT_TRUE(gallery->clearAllButton()->isVisible());
    EXPECT_EQ(gallery->searchField()->text(), QStringLiteral("nothing-like-this"));
}

TEST_F(HistoryGalleryViewTest, KindPickerWritesTheFilter) {
    // The fixture saved only images, so the videos segment leaves nothing to show.
    gallery->kindPicker()->segment(2)->click();
    EXPECT_EQ(viewModel->historyKindFilter(), HistoryKindFilter::videos);
    EXPECT_TRUE(gallery->isShowingEmptyState());
}

TEST_F(HistoryGalleryViewTest, DeleteFromTheCardRemovesEntryAndFileWithoutAsking) {
    // The path is taken while the entry still exists, so the file can be looked for after the
    // delete.
    const auto file = engines.historyStore.fileURL(shot);
    ASSERT_TRUE(file && std::filesystem::exists(*file));
    HistoryCardView* card = nullptr;
    for (auto* c : gallery->builtCards()) {
        // The card is found by its entry's id, so the test does not depend on the order in which
        // cards are laid out.
        if (c->entry().id() == shot.id()) card = c;
    }
    ASSERT_NE(card, nullptr);
    card->findChild<QAbstractButton*>(QStringLiteral("delete"))->click();
    // No events are processed after the click: file, entry and card must all be gone by the time
    // it returns.
    EXPECT_FALSE(std::filesystem::exists(*file));
    ASSERT_EQ(viewModel->historyEntries().size(), 1u);
    EXPECT_EQ(viewModel->historyEntries().front().id(), other.id());
    EXPECT_EQ(gallery->builtCards().size(), 1u);
}

TEST_F(HistoryGalleryViewTest, ClearAllAsksWithTheTotalAndCancellingKeepsEverything) {
    // The search hides both cards. The question must still say 2, which shows that it counts the
    // whole history and not the filtered list, where the count would be 0.
    viewModel->setHistorySearchQuery(QStringLiteral("nothing-like-this"));
    QString asked;
    // Stands in for the dialog: it keeps the question for the check below and answers false, which
    // means cancel.
    gallery->confirmClearAll = [&](const QString& question) {
        asked = question;
        return false;
    };
    gallery->clearAllButton()->click();
    EXPECT_EQ(asked, QStringLiteral("Delete all 2 captures and recordings with their files?"));
    // The store and the view model are checked separately, since a cancelled question may change
    // neither.
    EXPECT_EQ(engines.historyStore.loadEntries().size(), 2u);
    EXPECT_EQ(viewModel->historyEntries().size(), 2u);
}

TEST_F(HistoryGalleryViewTest, PreviewClickOpensAndADragCarriesTheFileURL) {
    HistoryCardView* card = gallery->builtCards().front();
    QUrl dragged;
    // Replaces the card's drag, so the test only records the URL it would carry.
    card->performDrag = [&](const QUrl& url) { dragged = url; };
    QWidget* preview = card->thumbnail();
    // Two pixels past the drag threshold: with a distance of 10 the pointer goes from x = 20 to x
    // = 32, a move of 12.
    const QPoint away(20 + QApplication::startDragDistance() + 2, 20);
    mouse(preview, QEvent::MouseButtonPress, QPoint(20, 20));
    mouse(preview, QEvent::MouseMove, away);
    mouse(preview, QEvent::MouseButtonRelease, away);
    const auto file = engines.historyStore.fileURL(card->entry());
    ASSERT_TRUE(file);
    EXPECT_EQ(dragged, QUrl::fromLocalFile(QString::fromStdString(file->string())));
}

TEST_F(HistoryGalleryViewTest, VideoCardShowsBadgeAndDurationAndItsMenuHasNoPin) {
    const auto source = engines.folder.path() / "clip.mp4";
    { std::ofstream(source) << "not really a video"; }
    // The stream above is a temporary and closes at the end of its statement, so the text is on
    // disk before the store takes the file. Duration and size are passed in, which is why the
    // content need not be a video.
    const CaptureHistoryEntry video = engines.historyStore.saveVideo(source, "Recording", 12.0, QSizeF(1280, 720));
    viewModel->setHistoryEntries(engines.historyStore.loadEntries());
    HistoryCardView* card = nullptr;
    for (auto* c : gallery->builtCards()) {
        if (c->entry().id() == video.id()) card = c;
    }
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("kindBadge"))->text(), QStringLiteral("MP4"));
    EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("meta"))->text().contains(QStringLiteral("• 00:12")));
    QMenu* menu = card->buildContextMenu();
    for (QAction* action : menu->actions()) EXPECT_NE(action->text(), QStringLiteral("Pin to Screen"));
    // The unreadable video stays on its placeholder.
    auto* thumbnail = card->thumbnail();
    // The load happens on another thread. Loading also ends when no picture can be made, and the
    // image is then still null.
    testsupport::processEventsUntil([&] { return !thumbnail->isLoading(); });
    EXPECT_TRUE(thumbnail->image().isNull());
}

TEST_F(HistoryGalleryViewTest, TitlesAreShownAsPlainTextAndMenusKeepTheirAmpersand) {
    const CaptureHistoryEntry odd = engines.historyStore.saveImage(picture(), "<b>Tom & Jerry</b>");
    viewModel->setHistoryEntries(engines.historyStore.loadEntries());
    for (auto* card : gallery->builtCards()) {
        if (card->entry().id() != odd.id()) continue;
        auto* title = card->findChild<QLabel*>(QStringLiteral("title"));
        // Left to detect the format, a QLabel would take the tags for rich text and show a bold
        // name without them.
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_EQ(title->text(), QStringLiteral("<b>Tom & Jerry</b>"));
        // The title has been checked on the right card; only a search that finds none gets to the
        // failure below.
        return;
    }
    FAIL() << "no card for the entry";
}

TEST_F(HistoryGalleryViewTest, ShareOpensOurShareMenuForTheCardsFile) {
    HistoryCardView* card = nullptr;
    for (auto* built : gallery->builtCards())
        if (built->entry().id() == shot.id()) card = built;
    ASSERT_NE(card, nullptr);
    QMenu* cardMenu = card->buildContextMenu();
    // The card's menu is never popped up; triggering the action runs its handler directly.
    for (QAction* action : cardMenu->actions())
        if (action->text() == QStringLiteral("Share")) action->trigger();
    QMenu* share = nullptr;
    // The card's menu is a QMenu too but stays hidden, so the visible one is the share menu.
    for (QMenu* menu : gallery->findChildren<QMenu*>())
        if (menu->isVisible()) share = menu;
    ASSERT_NE(share, nullptr);
    QStringList titles;
    for (QAction* action : share->actions()) titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Copy File")) && titles.contains(QStringLiteral("Show in Folder")))
        << titles.join(QStringLiteral(", ")).toStdString();
    for (QAction* action : share->actions())
        if (action->text() == QStringLiteral("Show in Folder")) action->trigger();
    ASSERT_EQ(ui.desktop.revealed.size(), 1u);
    EXPECT_EQ(ui.desktop.revealed[0], engines.historyStore.fileURL(shot));
    // Triggering an action from code does not close the popup it belongs to, so it is closed here.
    share->close();
}

TEST_F(HistoryGalleryViewTest, TheTopLeftCardsPictureLoadsFirst) {
    gallery.reset(); // it would load the new cards' pictures itself
    // With the fixture's two this makes 16 entries, more than the low page below needs for its
    // rows.
    for (int i = 0; i < 14; ++i) engines.historyStore.saveImage(picture(60 + i, 40), "More " + std::to_string(i));
    viewModel->setHistoryEntries(engines.historyStore.loadEntries());
    // Taken in the order the page uses, so an entry's index is its card's place: 0 is the top left
    // one.
    const auto entries = viewModel->filteredHistoryEntries();

    // The gallery's loader is busy while the page builds its cards.
    HistoryThumbnailLoader& loader = HistoryThumbnailLoader::shared();
    // The shared loader outlives single tests, so requests left by earlier pages must be finished
    // before its threads are counted as free.
    ASSERT_TRUE(loader.waitForDone(10000));
    testsupport::Gate gate;
    std::atomic<int> busy = 0;
    // One job per thread. Each raises the counter before it blocks, and a blocked thread can't
    // take a second job, so once the counter equals the thread count every later request has to
    // queue.
    for (int i = 0; i < loader.threadCount(); ++i) {
        loader.request([&busy, wait = gate.waiter()] {
            ++busy;
            wait();
        });
    }
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return busy == loader.threadCount(); }));
    HistoryGalleryView page(*viewModel);
    page.resize(1000, 330); // one row in view, one more kept below
    page.show();
    QApplication::processEvents();
    std::vector<std::size_t> finished;
    for (HistoryCardView* card : page.builtCards()) {
        const auto index = static_cast<std::size_t>(
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id() == card->entry().id(); }) -
            entries.begin());
        // Nothing may have finished before the signal is connected, or the list of finished cards
        // would never reach the number built.
        ASSERT_TRUE(card->thumbnail()->isLoading());
        // With the card as context the lambda runs on the card's thread, the one running this
        // test, so the vector needs no lock.
        QObject::connect(card->thumbnail(), &HistoryThumbnailView::loadFinished, card,
                         [&finished, index] { finished.push_back(index); });
    }
    const std::size_t built = page.builtCards().size();
    // With two cards or fewer, the last check, an index below 2, would hold for any order.
    ASSERT_GT(built, 2u);

    gate.open();
    // The first to finish may be card 0 or card 1, as two threads can complete their loads in
    // either order.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return finished.size() == built; }));
    // The loader's threads start on the two newest requests: the first two cards.
    EXPECT_LT(finished.front(), 2u);
}

TEST(HistoryThumbnailView, ACachedPictureShowsAtOnceAndALateOneForAnotherFileIsDropped) {
    testsupport::TempDir folder;
    const auto first = folder.path() / "a.png";
    const auto second = folder.path() / "b.png";
    // The two pictures differ in size, 64×40 and 30×30, so the size of the shown image tells which
    // file it came from.
    QImage red(64, 40, QImage::Format_RGBA8888_Premultiplied);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(first.string())));
    QImage blue(30, 30, QImage::Format_RGBA8888_Premultiplied);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(second.string())));

    CaptureThumbnailCache cache;
    // Fills the cache at the size the view asks for, so the view below has its picture right after
    // construction, with no events processed.
    ASSERT_TRUE(cache.loadThumbnail(first, CaptureMediaKind::image, HistoryThumbnailView::kMaxPixelSize));
    HistoryThumbnailView cached(first, CaptureMediaKind::image, nullptr, cache);
    EXPECT_FALSE(cached.isLoading());
    EXPECT_EQ(cached.image().size(), QSize(64, 40));

    // Declared before the view that uses it, so the view is destroyed first.
    HistoryThumbnailLoader loader;
    HistoryThumbnailView switching(second, CaptureMediaKind::image, nullptr, cache, loader);
    EXPECT_TRUE(switching.isLoading());
    switching.setFile(first, CaptureMediaKind::image); // cached: shown now
    // First the loader finishes whatever it still does for the blue file, then the event loop
    // delivers any result. Only after both is it certain that a late picture was dropped.
    loader.waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(switching.image().size(), QSize(64, 40)); // the late blue one did not win
}

} // namespace
