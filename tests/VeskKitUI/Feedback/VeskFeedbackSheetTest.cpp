// The composer sheet's layout rules that need no server.

#include "VeskKitUI/Feedback/VeskFeedbackSheet.hpp"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

// Leaves out both the server address and the close callback. The Escape test depends on the
// missing callback.
std::unique_ptr<VeskFeedbackSheet> sheet(VeskLanguage language) {
    auto view = std::make_unique<VeskFeedbackSheet>("Glimra", VeskAppVersion{"1.2", "45"},
                                                    VeskProductPalette::deepCrimson, language);
    view->resize(VeskFeedbackSheet::kMinimumSize);
    view->show();
    return view;
}

TEST(VeskFeedbackSheet, RightToLeftLanguagesPutTheMarkOnTheRight) {
    for (VeskLanguage language : {VeskLanguage::ar, VeskLanguage::he, VeskLanguage::fa, VeskLanguage::en}) {
        auto view = sheet(language);
        // The mark's centre is mapped into the sheet's coordinates, because its own position is
        // relative to its direct parent.
        const QPoint mark = view->brandMark()->mapTo(view.get(), view->brandMark()->rect().center());
        // One comparison serves both directions: for ar, he and fa the centre must lie in the
        // right half, while en is the counterexample that must not.
        EXPECT_EQ(mark.x() > view->width() / 2, language.isRTL()) << language.code();
        EXPECT_GE(view->minimumWidth(), 560);
        EXPECT_GE(view->minimumHeight(), 540);
    }
}

// Recognises a picture tile by its fixed size of 112 by 68, with minimum and maximum equal. If the
// sheet's tile size changes, this has to change with it.
int thumbnailCount(const QWidget& root) {
    const auto widgets = root.findChildren<QWidget*>();
    return static_cast<int>(std::count_if(widgets.begin(), widgets.end(), [](const QWidget* w) {
        return w->minimumSize() == QSize(112, 68) && w->maximumSize() == QSize(112, 68);
    }));
}

TEST(VeskFeedbackSheet, AnUndecodableScreenshotStillGetsATileWithoutPicture) {
    auto view = sheet(VeskLanguage::en);
    platform::MemoryClipboard clipboard;
    view->setClipboard(clipboard);
    // The type says PNG but the bytes do not decode. The paste still counts as a screenshot and
    // gets a label with its size, just no picture.
    clipboard.write({{"image/png", QByteArray("not an image at all")}});
    QTest::mouseClick(view->pasteButton(), Qt::LeftButton);
    ASSERT_EQ(view->state().screenshots().size(), 1u);
    const QString size = QString::fromStdString(view->state().screenshots()[0].formattedSize());
    const auto labels = view->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == size; }));
    EXPECT_EQ(thumbnailCount(*view), 0);

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    clipboard.write({{"image/png", png}});
    QTest::mouseClick(view->pasteButton(), Qt::LeftButton);
    ASSERT_EQ(view->state().screenshots().size(), 2u);
    // Two screenshots are held by now, but the first has no picture, so one thumbnail is expected.
    EXPECT_EQ(thumbnailCount(*view), 1);
}

TEST(VeskFeedbackSheet, EscapeClosesOnlyWithOnCloseAndTheBrowserGetsTheChosenKind) {
    int closes = 0;
    VeskFeedbackSheet withClose("Glimra", {"1.2", "45"}, VeskProductPalette::deepCrimson, VeskLanguage::tr,
                                std::string("https://example.org"), [&] { ++closes; });
    withClose.show();
    QTest::keyClick(&withClose, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    auto without = sheet(VeskLanguage::en);
    QTest::keyClick(without.get(), Qt::Key_Escape);
    // Still 1: Escape on a sheet without a callback has nothing to call, and such a sheet has no
    // Done button either.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(without->doneButton(), nullptr);

    // Put in place before the click, so that the address the sheet opens is recorded in opened.
    testsupport::ScopedDesktopOpener desktop;
    // The kind is changed after the sheet was built, so the link has to reflect the state at the
    // time of the click.
    withClose.state().setKind(VeskFeedbackKind::bug);
    const auto buttons = withClose.findChildren<QAbstractButton*>();
    // The button is found by its Turkish label, which ties this search to the language withClose
    // was built with.
    const auto browser = std::find_if(buttons.begin(), buttons.end(), [](const QAbstractButton* b) {
        return b->text() == QString::fromUtf8("Tarayıcıda Aç");
    });
    ASSERT_NE(browser, buttons.end());
    QTest::mouseClick(*browser, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].path(), QStringLiteral("/tr/geri-bildirim"));
    EXPECT_TRUE(desktop.opened[0].query().contains(QStringLiteral("type=bug")));
}

} // namespace
