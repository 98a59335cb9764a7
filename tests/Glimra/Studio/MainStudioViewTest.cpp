// The studio window's content: pages by mode, the banner strip, toasts and drops.

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include "Glimra/Studio/ActionFeedbackStrip.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "Glimra/Studio/ModeSwitcherBar.hpp"
#include "Glimra/Studio/SettingsView.hpp"
#include "Glimra/Studio/UnifiedHeaderBar.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Controls/VeskToggle.hpp"
#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"
#include "VeskKitUI/Glass/VeskToastBanner.hpp"
#include "support/EventLoopWait.hpp"

namespace {

// Changes the view model or sends clicks and drops to the widgets, then checks that the studio's
// page, banner strip, toast and version sheet follow. Dropped files arrive in a list through the
// openDroppedFile hook, and a second list records whether each entering drag was accepted. Pages
// and sheets that are closed are deleted later, not at once, so the tests watch them through a
// QPointer and deliver the DeferredDelete events themselves before they expect null.
class MainStudioViewTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        viewModel->setLanguage(VeskLanguage::en);
        studio = std::make_unique<MainStudioView>(*viewModel);
        studio->openDroppedFile = [this](const std::filesystem::path& file) { opened.push_back(file); };
        studio->resize(1100, 760);
        studio->show();
        QApplication::processEvents();
    }

    void drop(const QList<QUrl>& urls) {
        QMimeData mime;
        // The mime data is gone when this helper returns, yet the files open later, so the window
        // has to take the paths out during the drop.
        mime.setUrls(urls);
        // A drop follows an entering drag, as from the window system.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(studio.get(), &enter);
        entered.push_back(enter.isAccepted());
        // Sent even when the entering drag was refused, so the drop itself must turn the files
        // away too.
        QDropEvent event(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(studio.get(), &event);
    }

    std::unique_ptr<MainStudioView> studio;
    std::vector<std::filesystem::path> opened;
    std::vector<bool> entered;
};

TEST_F(MainStudioViewTest, DroppedLocalFilesOpenLaterInTheirOrder) {
    // The web address in the middle is skipped, and b.png stays before a.mov: the order is that of
    // the drop, not the alphabet.
    drop({QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")), QUrl(QStringLiteral("https://example.com/x.png")),
          QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"))});
    EXPECT_TRUE(opened.empty()); // queued, not during the drop
    QApplication::processEvents();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::filesystem::path("/tmp/b.png"));
    EXPECT_EQ(opened[1], std::filesystem::path("/tmp/a.mov"));
}

TEST_F(MainStudioViewTest, TheStitchPageAndRemoteURLsRefuseDrops) {
    // Two different reasons to refuse: here the page takes drops but the URL is remote, below the
    // file is local but the stitch page is showing.
    drop({QUrl(QStringLiteral("https://example.com/x.png"))});
    viewModel->setMode(StudioMode::scrollingStitch);
    drop({QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    // Opening is queued, so the list would be empty at this point in any case; the check counts
    // only after the queue has run.
    QApplication::processEvents();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(entered, (std::vector<bool>{false, false}));
}

TEST_F(MainStudioViewTest, AModeSwitchDropsTheOldPage) {
    viewModel->setMode(StudioMode::history);
    QPointer<QWidget> history = studio->page();
    ASSERT_NE(qobject_cast<HistoryGalleryView*>(history.data()), nullptr);
    viewModel->setMode(StudioMode::settings);
    // Runs the pending deletion now; without it the old page would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(history.isNull());
    EXPECT_NE(studio->page(), nullptr);
}

TEST_F(MainStudioViewTest, TheSettingsPageIsKeptBetweenVisitsAndComesBackAtItsTop) {
    studio->resize(1100, 420); // the settings scroll
    viewModel->setMode(StudioMode::settings);
    QApplication::processEvents();
    QPointer<QWidget> settings = studio->page();
    ASSERT_NE(qobject_cast<SettingsView*>(settings.data()), nullptr);
    QScrollBar* bar = settings->findChild<QScrollArea*>()->verticalScrollBar();
    // Without room to scroll, the later check for position 0 would hold even if nothing had been
    // reset.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());

    viewModel->setMode(StudioMode::history);
    // The preference changes while the settings page is hidden. When the page comes back, its
    // toggle must show the new value and not the one it was left with.
    GlimraPreferences changed = viewModel->preferences();
    changed.includeCursorInScreenshots = !changed.includeCursorInScreenshots;
    viewModel->setPreferences(changed);
    // Had the page been marked for deletion on leaving, it would go here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(settings.isNull());
    EXPECT_FALSE(settings->isVisible());

    viewModel->setMode(StudioMode::settings);
    QApplication::processEvents();
    EXPECT_EQ(studio->page(), settings.data());
    EXPECT_TRUE(settings->isVisible());
    // The bar was left at its maximum, and the scroll bar is still the same object because the
    // page was kept.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(settings->findChild<VeskToggle*>(QStringLiteral("includeCursorInScreenshots"))->isChecked(),
              changed.includeCursorInScreenshots);

    // Pages of another factory are always made anew; the kept one goes.
    std::vector<QWidget*> made;
    studio->setPageFactory([&made](StudioMode, GlimraStudioViewModel&) {
        made.push_back(new QLabel);
        return made.back();
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settings.isNull());
    viewModel->setMode(StudioMode::history);
    viewModel->setMode(StudioMode::settings);
    // One page as soon as the factory is set, one for history and one for settings: 3 in all, with
    // none reused.
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(studio->page(), made.back());
}

TEST_F(MainStudioViewTest, BannerShowsAStripThatDismissesIt) {
    EXPECT_EQ(studio->strip(), nullptr);
    viewModel->setActionBanner(ActionFeedbackBanner("perm-check", false, true, "Done", std::nullopt, std::nullopt, {},
                                                    std::chrono::system_clock::now()));
    ASSERT_NE(studio->strip(), nullptr);
    // The strip only reports the dismissal; the banner goes from the view model, and the strip
    // follows within the same click.
    studio->strip()->dismissButton()->click();
    EXPECT_FALSE(viewModel->actionBanner());
    EXPECT_EQ(studio->strip(), nullptr);
}

TEST_F(MainStudioViewTest, AClickThroughTheToastReachesWhatLiesUnder) {
    viewModel->setToastMessage(QStringLiteral("Copied"));
    ASSERT_NE(studio->toast(), nullptr);
    const QPoint centre = studio->toast()->geometry().center();
    // childAt passes over widgets that are transparent for mouse events, so it finds what a real
    // click at the toast's centre would reach.
    QWidget* hit = studio->childAt(centre);
    EXPECT_NE(hit, studio->toast());
    // A child of the toast would catch the click as well. Null is fine here: it means the point
    // lies on the studio itself.
    EXPECT_FALSE(hit && studio->toast()->isAncestorOf(hit));
}

TEST_F(MainStudioViewTest, TheToastSlidesUpFromTheBottomAndFadesIn) {
    viewModel->setToastMessage(QStringLiteral("Copied"));
    ASSERT_NE(studio->toast(), nullptr);
    ASSERT_NE(studio->toastAnimation(), nullptr);
    const QRect rest = studio->toastRestingGeometry();
    // QRect's bottom is one less than the true lower edge, hence the + 1. With the height of 760
    // set in the fixture the toast ends at 738.
    EXPECT_EQ(rest.bottom() + 1, studio->height() - 22);
    // Halving whole pixels can put the centre one off.
    EXPECT_LE(std::abs(rest.center().x() - studio->width() / 2), 1);
    EXPECT_GT(studio->toast()->y(), rest.y()) << "starts below its resting place";
    // Jumps to the end of the animation, so the resting place is checked without waiting.
    studio->toastAnimation()->setCurrentTime(MainStudioView::kToastAnimationMilliseconds);
    EXPECT_EQ(studio->toast()->geometry(), rest);

    // Cleared: the toast leaves (still on screen while it slides away), then goes.
    QPointer<VeskToastBanner> leaving = studio->toast();
    viewModel->setToastMessage(std::nullopt);
    // The studio gives up the toast at once, while the widget itself lives on until it has slid
    // away.
    EXPECT_EQ(studio->toast(), nullptr);
    ASSERT_FALSE(leaving.isNull());
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return leaving.isNull(); }));
}

TEST_F(MainStudioViewTest, TheVersionSheetIsAWindowModalDialogWithRoomForItsList) {
    studio->header()->versionButton()->click();
    QDialog* sheet = studio->versionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), MainStudioView::versionSheetSize(studio->screen()->availableGeometry().size()));
    EXPECT_EQ(sheet->minimumSize(), QSize(720, 580));
    EXPECT_NE(sheet->minimumSize(), sheet->maximumSize()) << "the user can make it larger";
    // Tall enough for the log list where the screen has room, never below the minimum.
    EXPECT_EQ(MainStudioView::versionSheetSize({1920, 1050}), QSize(760, 880));
    // The width is 760 in all three cases. The height depends on the screen: 740 leaves room for
    // 660, 1050 is held at the upper limit of 880, and 600 would leave too little, so the minimum
    // of 580 applies.
    EXPECT_EQ(MainStudioView::versionSheetSize({1366, 740}), QSize(760, 660));
    EXPECT_EQ(MainStudioView::versionSheetSize({800, 600}), QSize(760, 580));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_NE(sheet->findChild<VeskVersionAndLogsView*>(), nullptr);

    // The platform's own dismissal clears the flag.
    QPointer<QDialog> first = sheet;
    // QDialog calls reject for the Escape key, so this takes the user's way out. The flag must be
    // cleared with it, or the view model would still count the sheet as open.
    sheet->reject();
    EXPECT_FALSE(viewModel->showVersionLogsSheet());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // So does clearing the flag, which closes the sheet; a new one opens fresh.
    viewModel->setShowVersionLogsSheet(true);
    QPointer<QDialog> second = studio->versionSheet();
    ASSERT_FALSE(second.isNull());
    viewModel->setShowVersionLogsSheet(false);
    // This time the flag was cleared first and the sheet has to follow, the opposite way round
    // from the reject above.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// Every label and button of the header and the mode switcher fits, in both
// languages, at the window's smallest size.
TEST_F(MainStudioViewTest, NothingIsClippedAtTheMinimumWindowSize) {
    studio->resize(MainStudioView::kMinimumWindowSize);
    for (const VeskLanguage language : {VeskLanguage::en, VeskLanguage::tr}) {
        viewModel->setLanguage(language);
        for (const bool recording : {false, true}) {
            // Recording changes what the rows show, so both states are measured in each language.
            viewModel->setIsRecording(recording);
            // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the elapsed time goes past the
            // hour.
            viewModel->setRecordingElapsed(3725);
            // New texts change the size hints, and the layout must have settled before anything is
            // measured.
            QApplication::processEvents();
            const QRect window = studio->rect();
            for (QWidget* row :
                 {static_cast<QWidget*>(studio->header()), static_cast<QWidget*>(studio->modeSwitcher())}) {
                for (QWidget* child : row->findChildren<QWidget*>()) {
                    if (!child->isVisibleTo(studio.get())) continue;
                    const bool text = qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child);
                    // Only labels and buttons carry text; plain containers and other children are
                    // skipped.
                    if (!text) continue;
                    const QString name = child->objectName() + " " +
                                         (qobject_cast<QLabel*>(child) ? qobject_cast<QLabel*>(child)->text()
                                                                       : qobject_cast<QAbstractButton*>(child)->text());
                    // A child's position is relative to its parent, so it is mapped to the studio
                    // before the comparison.
                    const QRect inWindow(child->mapTo(studio.get(), QPoint(0, 0)), child->size());
                    EXPECT_TRUE(window.contains(inWindow))
                        << name.toStdString() << " tr=" << (language == VeskLanguage::tr);
                    // Lying inside the window is not enough: a layout can squeeze a widget below
                    // the width its text needs.
                    EXPECT_GE(child->width(), child->minimumSizeHint().width())
                        << name.toStdString() << " tr=" << (language == VeskLanguage::tr);
                }
            }
        }
    }
}

} // namespace
