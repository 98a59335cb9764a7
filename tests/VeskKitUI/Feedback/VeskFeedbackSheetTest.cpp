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

namespace {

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
        const QPoint mark = view->brandMark()->mapTo(view.get(), view->brandMark()->rect().center());
        EXPECT_EQ(mark.x() > view->width() / 2, language.isRTL()) << language.code();
        EXPECT_GE(view->minimumWidth(), 560);
        EXPECT_GE(view->minimumHeight(), 540);
    }
}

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
    EXPECT_EQ(thumbnailCount(*view), 1);
}

} // namespace
