/*
 * Drives the HUD through its buttons, its view callbacks and a fake clock, and checks which slide
 * is shown, which callbacks fire and when it hides. The fixture numbers its captures in title and
 * picture width, so a test can tell slides apart by either. Time passes only when the scheduler is
 * advanced, which makes the dismiss delays exact. The view tests need no controller: they build a
 * view from a state, change the state and pass it in again. The share menu is tested on its own
 * with a memory clipboard.
 */
#include "Glimra/Overlays/QuickCaptureHUDController.hpp"

#include <algorithm>
#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "Glimra/Overlays/QuickCaptureHUDView.hpp"
#include "Glimra/Overlays/ShareMenu.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "support/ShownText.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeScheduler.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

using namespace std::chrono_literals;

// Keeps the paths it is asked to reveal; the other calls do nothing, and those with a result
// report success.
class RecordingDesktop final : public DesktopOpenerPort {
public:
    bool openURL(const std::string&) override { return true; }
    void showInFolder(const std::filesystem::path& file) override { revealed.push_back(file); }
    bool share(const ShareRequest&) override { return true; }
    void hideApplication() override {}
    std::vector<std::filesystem::path> revealed;
};

QImage picture(int width, int height, QColor colour = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

struct HUD : testing::Test {
    testsupport::FakeWindowSystem windowSystem;
    testsupport::FakeScheduler scheduler;
    RecordingDesktop desktop;
    platform::MemoryClipboard clipboard;
    // Built from the four members above, so their order of declaration matters.
    QuickCaptureHUDController hud{windowSystem, scheduler, desktop, clipboard};
    std::vector<QUuid> ids;

    // Widths are 100 plus the running number, so the seventh capture is titled "Capture 7" and
    // measures 107×50. The count runs on over several calls in one test. The delay is in seconds.
    void capture(int n, double delay = 12, std::optional<std::filesystem::path> downloaded = {}) {
        for (int i = 0; i < n; ++i) {
            ids.push_back(QUuid::createUuid());
            hud.show(ids.back(), true, picture(100 + int(ids.size()), 50), "Capture " + std::to_string(ids.size()),
                     "✓ Copied", false, std::nullopt, downloaded, QuickHUDCorner::bottomRight, delay, VeskLanguage::en);
        }
    }
    QPushButton* button(const char* name) { return hud.view()->button(name); }
    // The state counts slides from zero, the text from one: index 5 of 6 reads "6/6".
    std::string position() const {
        return std::to_string(hud.state().stackIndex + 1) + "/" + std::to_string(hud.state().stackCount);
    }
};

} // namespace

TEST_F(HUD, KeepsTheNewestSixAndStepsAroundThem) {
    std::vector<std::string> selected;
    hud.onSelectSlide = [&](QUuid id, QImage, std::string title, std::optional<std::filesystem::path>) {
        selected.push_back(title);
        // Cuts off the 8 characters of "Capture " and turns the number into an index: "Capture 7"
        // gives ids[6]. This ties the id passed to the callback to the title passed with it.
        EXPECT_EQ(id, ids[std::stoul(title.substr(8)) - 1]);
    };
    capture(7);
    EXPECT_EQ(position(), "6/6");
    EXPECT_EQ(hud.state().title, "Capture 7");
    button("next")->click();
    EXPECT_EQ(hud.state().title, "Capture 2") << "past the newest comes the oldest kept";
    button("previous")->click();
    button("previous")->click();
    // Seven captures left no entry here, so showing a new capture does not report a selection;
    // only the three steps do.
    EXPECT_EQ(selected, (std::vector<std::string>{"Capture 2", "Capture 7", "Capture 6"}));
    EXPECT_EQ(hud.state().dimensionsText, "106×50");
}

// Trash takes the shown slide's capture and only that slide: the HUD stays
// with the others and hides once the last one went.
TEST_F(HUD, TrashRemovesOnlyTheShownSlide) {
    std::vector<std::string> events;
    hud.onDeleteCapture = [&](QUuid id) {
        // Turns the id back into the capture's number, counted from one. An unknown id would give
        // one more than the number of captures.
        events.push_back("deleted " + std::to_string(std::find(ids.begin(), ids.end(), id) - ids.begin() + 1));
    };
    hud.onSelectSlide = [&](QUuid, QImage, std::string title, std::optional<std::filesystem::path>) {
        events.push_back("shows " + title);
    };
    capture(3);
    button("previous")->click();
    EXPECT_EQ(position(), "2/3");
    // Drops the "shows Capture 2" that the step back caused, so the list holds only what trash
    // does.
    events.clear();
    button("trash")->click();
    // The order counts: the deletion is reported before the next slide is shown. Removing index 1
    // of three leaves the index at 1, where Capture 3 now sits.
    EXPECT_EQ(events, (std::vector<std::string>{"deleted 2", "shows Capture 3"})) << "that slide's capture";
    EXPECT_TRUE(hud.isVisibleSession()) << "the HUD closed with two slides left";
    EXPECT_EQ(position(), "2/2");
    EXPECT_EQ(hud.state().title, "Capture 3");

    events.clear();
    button("trash")->click();
    EXPECT_EQ(events, (std::vector<std::string>{"deleted 3", "shows Capture 1"})) << "the newest went: the one before";
    EXPECT_EQ(position(), "1/1");
    events.clear();
    button("trash")->click();
    // With no slide left to show, only the deletion is reported and the session ends.
    EXPECT_EQ(events, (std::vector<std::string>{"deleted 1"}));
    EXPECT_FALSE(hud.isVisibleSession());
    // An emptied HUD can be used again and starts a fresh stack.
    capture(1);
    EXPECT_EQ(position(), "1/1");
}

// A capture the history could not store has nothing to edit or trash; its
// neighbours keep both.
TEST_F(HUD, OffersNoEditOrTrashForACaptureThatIsNotStored) {
    int edits = 0;
    std::vector<QUuid> deleted;
    hud.onEditInStudio = [&] { ++edits; };
    hud.onDeleteCapture = [&](QUuid id) { deleted.push_back(id); };
    capture(1);
    // The false after the id marks the capture as not stored, and the true after the status text
    // marks that status as an error.
    hud.show(QUuid::createUuid(), false, picture(80, 40), "Not stored", "History save failed", true, std::nullopt,
             std::nullopt, QuickHUDCorner::bottomRight, 12, VeskLanguage::en);
    EXPECT_TRUE(hud.state().statusIsError) << "the slide's failure shows as one";
    EXPECT_FALSE(button("edit")->isEnabled());
    EXPECT_FALSE(button("trash")->isEnabled());
    // Clicking a disabled button in Qt emits nothing, so neither callback may run.
    button("edit")->click();
    button("trash")->click();
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(deleted.empty());

    button("previous")->click();
    EXPECT_FALSE(hud.state().statusIsError) << "each slide keeps its own look";
    EXPECT_TRUE(button("edit")->isEnabled());
    // With two slides, next and previous just swap between them. Going there and back shows that
    // the button and error states follow the slide each time, not just on the first visit.
    button("next")->click();
    EXPECT_TRUE(hud.state().statusIsError);
    button("previous")->click();
    EXPECT_TRUE(button("trash")->isEnabled());
    button("trash")->click();
    EXPECT_EQ(deleted, std::vector<QUuid>{ids[0]});
}

TEST_F(HUD, AStepAfterAPreviewShowsTheSlidesOwnPicture) {
    capture(3);
    button("previous")->click();
    // A preview changes what is on view, not the slide behind it. Stepping away and back therefore
    // brings back Capture 2's own 102×50 picture and its first status text.
    hud.updatePreview(picture(40, 40, Qt::red), "✓ Redacted", false, false);
    EXPECT_EQ(hud.state().dimensionsText, "40×40");
    button("next")->click();
    button("previous")->click();
    EXPECT_EQ(hud.state().dimensionsText, "102×50");
    EXPECT_EQ(hud.state().statusBadgeText, "✓ Copied");
}

// The steps build on one another: all act on the same HUD with its 12-second delay. Each thing
// that holds it open is kept for 20 seconds, longer than the delay, then released for 11. Still
// being visible after those 11 shows that the countdown starts again in full on release. The last
// second completes 12 and the HUD hides.
TEST_F(HUD, HidesAfterItsDelayUnlessHeldOpen) {
    struct Step {
        const char* what;
        std::function<void(HUD&)> act;
        std::chrono::milliseconds wait;
        bool visible;
    };
    const Step steps[] = {
        {"pointer enters", [](HUD& t) { t.hud.view()->onHoverChanged(true); }, 20s, true},
        {"pointer leaves", [](HUD& t) { t.hud.view()->onHoverChanged(false); }, 11s, true},
        {"lock on", [](HUD& t) { t.button("lock")->click(); }, 20s, true},
        {"lock off", [](HUD& t) { t.button("lock")->click(); }, 11s, true},
        {"a running status", [](HUD& t) { t.hud.updateStatus("Reading text…", true, false); }, 20s, true},
        {"the status ends", [](HUD& t) { t.hud.updateStatus("✓ Text copied", false, false); }, 11s, true},
        {"the full delay passes", [](HUD&) {}, 1s, false},
    };
    capture(1);
    for (const auto& step : steps) {
        step.act(*this);
        scheduler.advance(step.wait);
        EXPECT_EQ(hud.isVisibleSession(), step.visible) << step.what;
    }
    // The HUD has just hidden, so this capture brings it back and must start a countdown of its
    // own.
    capture(1);
    EXPECT_FALSE(hud.state().keepOpen) << "a new capture unlocks";
    EXPECT_TRUE(hud.isDismissPending());
}

TEST_F(HUD, ShortOrInvalidDelaysNeverHideIt) {
    struct Case {
        double seconds;
        bool hidesAfterASecond;
    };
    // The limit lies just above half a second: 0.5 never hides the HUD, while 0.51 has run out
    // after the one second advanced below. Zero, negative and not-a-number delays also count as
    // never.
    const Case cases[] = {{0, false}, {0.5, false}, {std::nan(""), false}, {0.51, true}, {-3, false}};
    for (const auto& c : cases) {
        capture(1, c.seconds);
        scheduler.advance(1s);
        EXPECT_EQ(!hud.isVisibleSession(), c.hidesAfterASecond) << c.seconds;
        // Cases that stay open would otherwise carry their session into the next one.
        hud.hide();
    }
    // Converting such a number to milliseconds directly would overflow. It is cut to 3600 seconds:
    // still visible after 3599, gone one second later.
    capture(1, 1e30);
    scheduler.advance(3599s);
    EXPECT_TRUE(hud.isVisibleSession());
    scheduler.advance(1s);
    EXPECT_FALSE(hud.isVisibleSession()) << "at most an hour";
}

TEST_F(HUD, RevealsADownloadedFileInsteadOfSaving) {
    int saves = 0;
    hud.onSaveAs = [&] { ++saves; };
    // A capture that comes with a downloaded path turns the save button into "Folder". Its click
    // then goes to the desktop port and never to onSaveAs, and the HUD stays open.
    capture(1, 12, std::filesystem::path("/tmp/shot.png"));
    EXPECT_EQ(button("save")->text(), "Folder");
    button("save")->click();
    EXPECT_EQ(desktop.revealed, std::vector<std::filesystem::path>{"/tmp/shot.png"});
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(hud.isVisibleSession());
}

TEST_F(HUD, ShowingDoesNotBringUpAnotherWindow) {
    QWidget studio;
    // Showing it once gives the studio a real native window, which then stays hidden in the
    // background for the HUD to leave alone.
    studio.show();
    studio.hide();
    capture(1);
    EXPECT_FALSE(studio.isVisible());
    EXPECT_EQ(windowSystem.levels.at(hud.host().panel()->windowHandle()), platform::WindowLevel::statusBar);
    EXPECT_TRUE(windowSystem.shownWithoutActivating.count(hud.host().panel()->windowHandle()));
}

TEST(QuickCaptureHUDView, DragsTheFileElseThePictureShown) {
    const auto file = testsupport::TestEnvironment::root() / "capture.png";
    std::ofstream(file) << "png";
    QuickCaptureHUDState state;
    state.thumbnail = picture(8, 8);
    state.dragFileURL = file;
    QuickCaptureHUDView view(state);
    // The caller owns the returned data, hence the smart pointer. When a state has both a file and
    // a picture, the file wins and is offered as a URL.
    std::unique_ptr<QMimeData> data(view.makeDragData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file.string()))});

    state.dragFileURL.reset();
    view.setState(state);
    data.reset(view.makeDragData());
    // Without a file the picture itself is offered as PNG, and decoding it must give back the 8×8
    // size.
    ASSERT_TRUE(data && data->hasFormat("image/png"));
    EXPECT_EQ(QImage::fromData(data->data("image/png")).size(), QSize(8, 8));

    state.thumbnail = QImage();
    view.setState(state);
    // With neither file nor picture there is nothing to drag, and the result is null rather than
    // empty data.
    EXPECT_EQ(view.makeDragData(), nullptr);
}

TEST(QuickCaptureHUDView, SpeaksTurkishButKeepsItsKeyAndOCRLabels) {
    QuickCaptureHUDState state;
    state.language = VeskLanguage::tr;
    // Two slides make the step buttons appear, and keepOpen selects the tooltip for the locked
    // state.
    state.stackCount = 2;
    state.keepOpen = true;
    QuickCaptureHUDView view(state);
    QStringList texts;
    for (const char* name : {"edit", "copy", "beautify", "redact", "ocr", "pin", "save", "trash"})
        texts << view.button(name)->text();
    EXPECT_EQ(texts, (QStringList{"Düzenle", "Ctrl+V", "Güzelleştir", "Sansür", "OCR", "Sabitle", "Kaydet", "Sil"}));
    EXPECT_EQ(view.button("share")->toolTip(), "Paylaş");
    EXPECT_EQ(view.button("lock")->toolTip(), "Açık kilitli — otomatik kapanmayı açmak için tıklayın");
    EXPECT_FALSE(view.button("next")->isHidden());
    state.stackCount = 1;
    view.setState(state);
    // Passes whether the view hides the button itself or a container around it: isHidden() sees
    // only the first, isVisibleTo() both. Neither needs the view to be on screen.
    EXPECT_TRUE(view.button("next")->isHidden() || !view.button("next")->isVisibleTo(&view));
}

TEST(ShareMenu, OffersFileActionsForAnExistingFileElseCopyImage) {
    const auto file = testsupport::TestEnvironment::root() / "shot.png";
    std::ofstream(file) << "png";
    const auto titles = [](const std::vector<ShareMenu::Item>& items) {
        std::vector<std::string> t;
        for (const auto& i : items) t.push_back(i.title);
        return t;
    };
    EXPECT_EQ(titles(ShareMenu::items(file, true, true, VeskLanguage::en)),
              (std::vector<std::string>{"Copy File", "Open", "Show in Folder", "Send by E-mail…"}));
    // Turning off the last flag removes one of the four entries.
    EXPECT_EQ(titles(ShareMenu::items(file, true, false, VeskLanguage::en)).size(), 3u);
    // A path whose file does not exist counts as no file, so only the image entry is left, even
    // with the last flag on. With no path and no image the menu is empty.
    EXPECT_EQ(titles(ShareMenu::items(file.parent_path() / "gone.png", true, true, VeskLanguage::tr)),
              (std::vector<std::string>{"Görüntüyü Kopyala"}));
    EXPECT_TRUE(ShareMenu::items(std::nullopt, false, true, VeskLanguage::en).empty());

    platform::MemoryClipboard clipboard;
    RecordingDesktop desktop;
    ShareMenu menu(clipboard, desktop);
    menu.perform(ShareMenu::Action::copyFile, file, {});
    // Lines in a URI list end with a line break, so the text is trimmed before it is compared.
    EXPECT_EQ(clipboard.read("text/uri-list")->trimmed().toStdString(),
              QUrl::fromLocalFile(QString::fromStdString(file.string())).toEncoded().toStdString());
    // No file is needed here: the picture passed in is put on the clipboard as PNG.
    menu.perform(ShareMenu::Action::copyImage, std::nullopt, picture(3, 2));
    EXPECT_EQ(QImage::fromData(*clipboard.read("image/png")).size(), QSize(3, 2));
}

TEST_F(HUD, ShowsMarkupInTheTitleAsText) {
    for (const QString& title : testsupport::kMarkupLikeTexts) {
        SCOPED_TRACE(title.toStdString());
        hud.show(QUuid::createUuid(), true, picture(80, 40), title.toStdString(), "✓ Copied", false, std::nullopt,
                 std::nullopt, QuickHUDCorner::bottomRight, 12, VeskLanguage::en);
        auto* label = hud.view()->findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_NE(label, nullptr);
        // Gives the label far more width than the titles need, so that a lack of room cannot
        // shorten the text compared below.
        label->resize(2000, label->height());
        EXPECT_EQ(testsupport::shownText(label->text(), label->textFormat()), title);
        // A tooltip has no text format setting: Qt looks at the content to decide whether it is
        // rich text. Markup therefore has to be made harmless in the string itself.
        EXPECT_EQ(testsupport::shownText(label->toolTip()), title);
    }
}

TEST(QuickCaptureHUDView, ALongStatusStaysInsideThePreviewWithItsWholeTextAsTooltip) {
    QuickCaptureHUDState state;
    state.language = VeskLanguage::tr;
    state.statusBadgeText = "✓ Kopyalandı — Ctrl+V · Klasöre kaydedildi · Güzelleştirildi · Sansürlendi · Sabitlendi";
    QuickCaptureHUDView view(state);
    view.show();
    // The badge's geometry means something only after the view has been shown and its layout has
    // run.
    QApplication::processEvents();
    const auto layers = view.preview()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The badge is found as the preview's only direct child, so another child widget there would
    // stop the test at this point.
    ASSERT_EQ(layers.size(), 1);
    const QWidget* badge = layers.front();
    EXPECT_TRUE(view.preview()->rect().contains(badge->geometry()))
        << badge->geometry().right() << " > " << view.preview()->width();
    EXPECT_EQ(badge->toolTip(), QString::fromStdString(state.statusBadgeText));

    state.statusBadgeText = "✓ Kopyalandı — Ctrl+V";
    view.setState(state);
    // The pointer was taken before setState(), so the view must update the same badge widget
    // rather than build a new one. The old tooltip has to be cleared as well.
    EXPECT_TRUE(badge->toolTip().isEmpty()) << "a text that fits needs no tooltip";
}
