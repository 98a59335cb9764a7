// Every opener of the application with a desktop that does not open: the
// OCR drawer's Open Link, Show in Folder of the history and of the HUD, the
// share menu's Open and Show in Folder, and the credits sign-in pages. Each
// is told by the one notice, with the link or the path to copy, whether the
// stand-in xdg-open fails or there is no opener at all.

#include "Glimra/App/AppDesktopOpener.hpp"

#include <fstream>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/OcrResultDrawer.hpp"
#include "Glimra/Editor/ScreenshotEditorView.hpp"
#include "Glimra/Overlays/QuickCaptureHUDController.hpp"
#include "Glimra/Overlays/QuickCaptureHUDView.hpp"
#include "Glimra/Overlays/ShareMenu.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKit/Credits/FakeCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKitUI/Credits/VeskCreditsAuthBlock.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeWindowSystem.hpp"
#include "support/fakes/FakeXdgOpen.hpp"

namespace {

using Subject = VeskUnopenedLinkNotice::Subject;

VeskUnopenedLinkNotice* shownNotice() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* notice = qobject_cast<VeskUnopenedLinkNotice*>(window); notice && notice->isVisible()) return notice;
    return nullptr;
}

void closeNotices() {
    while (VeskUnopenedLinkNotice* notice = shownNotice()) notice->close();
    QCoreApplication::processEvents();
}

class AppDesktopOpenerTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        viewModel->setLanguage(VeskLanguage::en);
        std::ofstream(file) << "png";
        vesk::installUnopenedNotice([] { return VeskLanguage::en; });
    }
    void TearDown() override {
        platform::Desktop::shared().setUnopenedHandler({});
        closeNotices();
    }

    testsupport::TempDir dir;
    const std::filesystem::path file = dir / "shot 1.png";
    AppDesktopOpener desktop{engines.clipboard, [] { return VeskLanguage::en; }, [] { return nullptr; }};
};

// One user action that hands something to the desktop, and what the notice
// then offers to copy.
struct Opener {
    const char* name;
    Subject subject;
    std::function<std::string()> act;
};

TEST_F(AppDesktopOpenerTest, EveryOpenerTellsWhatTheDesktopDidNotOpen) {
    // The editor's drawer with a QR code of a web link.
    ScreenshotEditorView editor(*viewModel);
    editor.resize(1280, 800);
    editor.show();
    viewModel->setSourceImage(picture(800, 500));
    DetectedBarcodePayload code;
    code.id = QUuid::createUuid();
    code.payload = " HTTPS://example.com/path?q=1\n";
    viewModel->setOCRResult(VeskOCRResult{});
    viewModel->setDetectedQRCodes({code});
    viewModel->setIsOCRDrawerVisible(true);
    QApplication::processEvents();
    ASSERT_EQ(editor.ocrDrawer()->codeRows().size(), 1u);

    // The HUD of a capture that was downloaded into the folder.
    testsupport::FakeWindowSystem windowSystem;
    testsupport::FakeScheduler scheduler;
    QuickCaptureHUDController hud(windowSystem, scheduler, desktop, engines.clipboard);
    ShareMenu share(engines.clipboard, desktop);

    // The credits sign-in, through the default openers of the store and the block.
    testsupport::FakeCreditsAccountService service{scheduler.clock()};
    VeskCreditsAccountStore store{service, scheduler, scheduler.clock()};
    VeskCreditsAuthBlock signIn(store, Qt::cyan, VeskLanguage::en, false);
    signIn.resize(420, 600);
    signIn.show();

    const std::string folder = dir.path().string();
    const Opener openers[] = {
        {"OCR drawer: Open Link", Subject::webPage,
         [&] {
             editor.ocrDrawer()->codeRows()[0].open->click();
             return std::string("https://example.com/path?q=1");
         }},
        {"history: Show in Folder", Subject::folder,
         [&] {
             desktop.showInFolder(file);
             return folder;
         }},
        {"HUD: Show in Folder", Subject::folder,
         [&] {
             hud.show(QUuid::createUuid(), true, picture(), "Capture", "Saved", false, std::nullopt, file,
                      QuickHUDCorner::bottomRight, 60, VeskLanguage::en);
             hud.view()->button("save")->click();
             return folder;
         }},
        {"share menu: Open", Subject::file,
         [&] {
             share.perform(ShareMenu::Action::open, file, QImage());
             return file.string();
         }},
        {"share menu: Show in Folder", Subject::folder,
         [&] {
             share.perform(ShareMenu::Action::showInFolder, file, QImage());
             return folder;
         }},
        {"credits: the sign-in page the flow opens", Subject::webPage,
         [&] {
             if (!signIn.browserButton()->isVisibleTo(&signIn)) signIn.otherOptionsRow()->click();
             signIn.browserButton()->click();
             return service.connectURL.toString(QUrl::FullyEncoded).toStdString();
         }},
        {"credits: Open Browser Again", Subject::webPage,
         [&] {
             signIn.openBrowserButton()->click();
             return service.connectURL.toString(QUrl::FullyEncoded).toStdString();
         }},
    };

    for (const bool handlerExists : {true, false}) {
        // A handler that fails, or none on PATH (and no browser Qt knows).
        testsupport::FakeXdgOpen handler(handlerExists ? std::optional<std::string>("exit 3") : std::nullopt);
        for (const Opener& opener : openers) {
            SCOPED_TRACE(std::string(opener.name) + (handlerExists ? ", xdg-open fails" : ", no xdg-open"));
            closeNotices();
            const std::string target = opener.act();
            ASSERT_TRUE(testsupport::processEventsUntil([] { return shownNotice() != nullptr; }))
                << "nothing told the user";
            VeskUnopenedLinkNotice* notice = shownNotice();
            EXPECT_EQ(notice->subject(), opener.subject);
            EXPECT_EQ(notice->link().toStdString(), target);
            EXPECT_EQ(notice->windowTitle(), VeskUnopenedLinkNotice::titleText(VeskLanguage::en, opener.subject));
            if (handlerExists) {
                EXPECT_TRUE(handler.receivedURL().has_value()) << "the desktop was never asked";
            }
        }
        // The block's own row stays for links it could not hand over: the
        // notice has told this one.
        EXPECT_FALSE(signIn.unopenedURLLabel()->isVisibleTo(&signIn));
        signIn.cancelButton()->click();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !store.isSigningIn(); }));
    }
}

// The notice of a folder in both languages: its path to copy, and the copy
// button puts it on the clipboard.
TEST_F(AppDesktopOpenerTest, TheFolderNoticeOffersItsPath) {
    for (const VeskLanguage language : {VeskLanguage::en, VeskLanguage::tr}) {
        SCOPED_TRACE(language == VeskLanguage::tr ? "tr" : "en");
        VeskUnopenedLinkNotice* notice =
            vesk::presentUnopenedLinkNotice(dir.path().string(), language, nullptr, Subject::folder);
        ASSERT_NE(notice, nullptr);
        QStringList labels;
        for (const QLabel* label : notice->findChildren<QLabel*>()) labels << label->text();
        EXPECT_TRUE(labels.contains(VeskUnopenedLinkNotice::titleText(language, Subject::folder)));
        EXPECT_TRUE(labels.contains(VeskUnopenedLinkNotice::messageText(language, true, Subject::folder)));
        QAbstractButton* copy = nullptr;
        for (QAbstractButton* button : notice->findChildren<QAbstractButton*>())
            if (button->text() == VeskUnopenedLinkNotice::copyText(language, Subject::folder)) copy = button;
        ASSERT_NE(copy, nullptr);
        copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), dir.path().string());
        notice->close();
    }
}

} // namespace
