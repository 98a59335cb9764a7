// The studio window's content: pages by mode, the banner strip, toasts and drops.

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include "Glimra/Studio/ActionFeedbackStrip.hpp"
#include "Glimra/Studio/HistoryGalleryView.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Glass/VeskToastBanner.hpp"

namespace {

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
        mime.setUrls(urls);
        // A drop follows an entering drag, as from the window system.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(studio.get(), &enter);
        entered.push_back(enter.isAccepted());
        QDropEvent event(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(studio.get(), &event);
    }

    std::unique_ptr<MainStudioView> studio;
    std::vector<std::filesystem::path> opened;
    std::vector<bool> entered;
};

TEST_F(MainStudioViewTest, DroppedLocalFilesOpenLaterInTheirOrder) {
    drop({QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")), QUrl(QStringLiteral("https://example.com/x.png")),
          QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"))});
    EXPECT_TRUE(opened.empty()); // queued, not during the drop
    QApplication::processEvents();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::filesystem::path("/tmp/b.png"));
    EXPECT_EQ(opened[1], std::filesystem::path("/tmp/a.mov"));
}

TEST_F(MainStudioViewTest, TheStitchPageAndRemoteURLsRefuseDrops) {
    drop({QUrl(QStringLiteral("https://example.com/x.png"))});
    viewModel->setMode(StudioMode::scrollingStitch);
    drop({QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    QApplication::processEvents();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(entered, (std::vector<bool>{false, false}));
}

TEST_F(MainStudioViewTest, AModeSwitchDropsTheOldPage) {
    viewModel->setMode(StudioMode::history);
    QPointer<QWidget> history = studio->page();
    ASSERT_NE(qobject_cast<HistoryGalleryView*>(history.data()), nullptr);
    viewModel->setMode(StudioMode::settings);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(history.isNull());
    EXPECT_NE(studio->page(), nullptr);
}

TEST_F(MainStudioViewTest, BannerShowsAStripThatDismissesIt) {
    EXPECT_EQ(studio->strip(), nullptr);
    viewModel->setActionBanner(ActionFeedbackBanner("perm-check", false, true, "Done", std::nullopt, std::nullopt, {},
                                                    std::chrono::system_clock::now()));
    ASSERT_NE(studio->strip(), nullptr);
    studio->strip()->dismissButton()->click();
    EXPECT_FALSE(viewModel->actionBanner());
    EXPECT_EQ(studio->strip(), nullptr);
}

TEST_F(MainStudioViewTest, AClickThroughTheToastReachesWhatLiesUnder) {
    viewModel->setToastMessage(QStringLiteral("Copied"));
    ASSERT_NE(studio->toast(), nullptr);
    const QPoint centre = studio->toast()->geometry().center();
    QWidget* hit = studio->childAt(centre);
    EXPECT_NE(hit, studio->toast());
    EXPECT_FALSE(hit && studio->toast()->isAncestorOf(hit));
}

} // namespace
