// Contrast on a real desktop: the studio's menu bar, menus, check boxes and
// scroll bars, and the tray glyph, measured against their own grounds under a
// light and a dark desktop palette. The studio's menus are also rendered for
// a person to look at.

#include <cmath>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "GalleryRegistry.hpp"
#include "Glimra/App/GlimraStatusItem.hpp"
#include "Glimra/App/StudioWindow.hpp"
#include "Glimra/App/TrayGlyph.hpp"
#include "Glimra/Studio/StudioPalette.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace {

// WCAG: 4.5 for text, 3 for the parts of a control a user must see.
constexpr double kTextContrast = 4.5;
constexpr double kControlContrast = 3.0;

// Turns one sRGB channel, from 0 to 1, into linear light. The curve is a straight line near black
// and a power above it; full intensity stays 1.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The three weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the arguments does not matter, as the lighter colour always goes on top. The result
// runs from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of `area`: the ground that the rest is drawn on.
QColor ground(const QImage& image, const QRect& area) {
    // The area must hold at least one pixel of the image: with no counts there is no largest entry
    // to read. When two colours are equally frequent, the one with the smaller QRgb value wins,
    // because the map is sorted and max_element keeps the first maximum.
    std::map<QRgb, int> counts;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    return QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first);
}

// How far the strongest pixel of `area` stands out from the area's ground.
double strongestContrast(const QImage& image, QRect area = {}) {
    // The default argument is a null rectangle and stands for the whole image.
    if (area.isNull()) area = image.rect();
    // Clipping keeps the pixel reads inside the image when a style returns a rectangle that
    // reaches past the widget.
    area &= image.rect();
    const QColor base = ground(image, area);
    // A colour against itself gives 1, the lowest ratio there is. The maximum is taken because the
    // smoothed edges of text are blends with the ground; only the core of a stroke has the full
    // colour.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(base, QColor::fromRgb(image.pixel(x, y))));
    return best;
}

// Works for widgets that were never shown: ensurePolished applies the style first, and grab
// renders off screen. The RGB32 format makes every pixel opaque, so equal colours have equal
// values when ground() counts them.
QImage grabbed(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The constructor takes the button and the window colour and derives the other roles from them.
// The text roles and the base are then set outright, so they do not depend on that derivation.
QPalette lightDesktop() {
    QPalette p(QColor(239, 239, 239), QColor(239, 239, 239));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    return p;
}

QPalette darkDesktop() {
    QPalette p(QColor(53, 53, 53), QColor(42, 42, 42));
    p.setColor(QPalette::WindowText, QColor(238, 238, 238));
    p.setColor(QPalette::Text, QColor(238, 238, 238));
    p.setColor(QPalette::ButtonText, QColor(238, 238, 238));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    return p;
}

// Sets the desktop's palette for one scope.
class DesktopPalette {
public:
    // saved_ is initialised before the body runs, so it holds the palette from before the change.
    explicit DesktopPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

struct Desktop {
    const char* name;
    // A function and not a QPalette, so the palettes are built inside the tests and not while the
    // static table is set up, before the application exists.
    QPalette (*palette)();
};
const Desktop kDesktops[] = {{"light desktop", lightDesktop}, {"dark desktop", darkDesktop}};

// Everything is built anew for each desktop, after its palette is set, so no widget carries
// colours over from the previous pass. The checks are EXPECTs, so one failure does not hide the
// later ones.
TEST(StudioContrast, MenusCheckMarksAndScrollBarsReadUnderEitherDesktopTheme) {
    for (const Desktop& desktop : kDesktops) {
        SCOPED_TRACE(desktop.name);
        // Needs a name: an unnamed object would be destroyed at the end of this statement and
        // restore the old palette before any widget was built.
        const DesktopPalette scope(desktop.palette());
        testsupport::TestGlimraServices engines;
        testsupport::FakeUIPorts ui;
        // The services and ports come from the two objects above, which are declared first and so
        // outlive the view model. The window, declared later, is destroyed before it.
        GlimraStudioViewModel viewModel(engines.services(), ui.ports());
        auto* bar = new QMenuBar;
        QMenu* menu = bar->addMenu(QStringLiteral("Capture"));
        menu->addAction(QStringLiteral("Full Screen (Ctrl+Alt+1)"));
        QAction* checked = menu->addAction(QStringLiteral("Glass Edge Highlight"));
        checked->setCheckable(true);
        checked->setChecked(true);
        StudioWindow window(viewModel, bar);
        // A child of the window, so it takes the window's palette. It is in no layout, hence the
        // size set by hand here and for the scroll bar.
        auto* box = new QCheckBox(QStringLiteral("Glass Edge Highlight"), &window);
        box->setChecked(true);
        box->adjustSize();
        auto* scroll = new QScrollBar(Qt::Vertical, &window);
        scroll->setRange(0, 100);
        // The handle takes about 20 / (100 + 20), a sixth of the groove, so the groove is the
        // larger area and the handle is what stands out from it.
        scroll->setPageStep(20);
        scroll->resize(14, 200);
        window.resize(StudioWindow::kMinimumWidth, StudioWindow::kMinimumHeight);

        EXPECT_GE(strongestContrast(grabbed(*bar)), kTextContrast) << "menu bar";
        // The popup is a window of its own: it must still take the studio's palette.
        EXPECT_GE(strongestContrast(grabbed(*menu)), kTextContrast) << "menu";
        const QImage menuImage = grabbed(*menu);
        const QRect checkedRow = menu->actionGeometry(checked);
        // Measures the left half of the row: a row 200 px wide loses 100 px on the right. The mark
        // is part of a control, so the lower limit applies.
        EXPECT_GE(strongestContrast(menuImage, checkedRow.adjusted(0, 0, -checkedRow.width() / 2, 0)), kControlContrast)
            << "check mark in the menu";

        const QImage boxImage = grabbed(*box);
        QStyleOptionButton option;
        // Copies the box's size, state and palette into the option; the style needs its rectangle
        // to place the indicator and the label.
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect label = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // Three pixels are cut from each side so that the indicator's frame is left out and cannot
        // pass for the tick. An indicator 16 px wide is measured over 10 px.
        EXPECT_GE(strongestContrast(boxImage, indicator.adjusted(3, 3, -3, -3)), kControlContrast) << "tick";
        EXPECT_GE(strongestContrast(boxImage, label), kTextContrast) << "check box label";
        EXPECT_GE(strongestContrast(grabbed(*scroll)), kControlContrast) << "scroll bar";
    }
}

// Runs 2 desktops x 3 states x 3 sizes x 5 panels, 90 checks in all. There is no trace scope here,
// so the failure message names all four.
TEST(StudioContrast, TheTrayGlyphReadsOnLightAndDarkPanels) {
    const QColor panels[] = {QColor(242, 242, 242), QColor(255, 255, 255), QColor(30, 30, 30), QColor(0, 0, 0),
                             QColor(60, 40, 90)};
    const struct {
        const char* name;
        QColor fill;
    } states[] = {{"idle", TrayGlyph::idleFill()},
                  {"recording", VeskGlassTokens::danger()},
                  {"paused", VeskGlassTokens::warning()}};
    for (const Desktop& desktop : kDesktops) {
        const DesktopPalette scope(desktop.palette());
        for (const auto& state : states) {
            for (const int size : {16, 22, 32}) {
                const QImage glyph = TrayGlyph::render(QStringLiteral("viewfinder.rectangular"), size, state.fill);
                for (const QColor& panel : panels) {
                    QImage shown(glyph.size(), QImage::Format_RGB32);
                    // The panel is laid down first, under the glyph. It counts as the ground as
                    // long as it stays the most frequent colour of the image.
                    shown.fill(panel);
                    // The temporary painter ends with this statement, so the image is finished
                    // before it is measured.
                    QPainter(&shown).drawImage(0, 0, glyph);
                    EXPECT_GE(strongestContrast(shown), kControlContrast)
                        << desktop.name << ", " << state.name << ", " << size << " px on "
                        << panel.name().toStdString();
                }
            }
        }
    }
}

// The studio's menus as they open from its menu bar.
gallery::Scene studioMenus(VeskLanguage l) {
    const auto text = [l](const char* en, const char* tr) { return QString::fromStdString(vesk::veskText(en, tr, l)); };
    auto holder = std::make_unique<QWidget>();
    // Applied to the holder before it has children; the widgets added later inherit the palette
    // from it.
    StudioPalette::apply(*holder);
    auto* column = new QVBoxLayout(holder.get());
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("Glimra"));
    bar->addMenu(text("Capture", "Yakala"));
    bar->addMenu(text("Window", "Pencere"));
    column->addWidget(bar);
    // Created without a parent. addWidget below gives it the holder as parent, which also takes
    // away its popup window type, so it is drawn in the column.
    auto* menu = new QMenu;
    menu->addAction(text("Full Screen (Ctrl+Alt+1)", "Tam Ekran (Ctrl+Alt+1)"));
    QAction* checked = menu->addAction(text("Glass Edge Highlight", "Cam Kenar Vurgusu"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu->addSeparator();
    // Disabled so that the picture also shows the colour of an item that cannot be chosen.
    menu->addAction(text("Settings", "Ayarlar"))->setEnabled(false);
    column->addWidget(menu);
    auto* box = new QCheckBox(text("Glass Edge Highlight", "Cam Kenar Vurgusu"));
    box->setChecked(true);
    column->addWidget(box);
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    scroll->setPageStep(30);
    column->addWidget(scroll);
    return gallery::Scene{std::move(holder), {text("Glass Edge Highlight", "Cam Kenar Vurgusu")}, QSize(360, 0)};
}

// The tray glyph in its three states on a light and a dark panel.
gallery::Scene trayGlyphs(VeskLanguage) {
    auto holder = std::make_unique<QWidget>();
    auto* grid = new QVBoxLayout(holder.get());
    for (const QColor& panel : {QColor(242, 242, 242), QColor(30, 30, 30)}) {
        auto* row = new QLabel;
        // Three cells of 40 px, each a 32 px glyph with 4 px around it. The glyphs start at x 4,
        // 44 and 84, and the last ends at 116 of 120.
        QPixmap strip(3 * 40, 40);
        strip.fill(panel);
        QPainter painter(&strip);
        int x = 4;
        for (const auto state : {GlimraStatusItem::IconState::idle, GlimraStatusItem::IconState::recording,
                                 GlimraStatusItem::IconState::paused}) {
            const QColor fill = state == GlimraStatusItem::IconState::idle        ? TrayGlyph::idleFill()
                                : state == GlimraStatusItem::IconState::recording ? VeskGlassTokens::danger()
                                                                                  : VeskGlassTokens::warning();
            painter.drawImage(x, 4,
                              TrayGlyph::render(QString::fromLatin1(GlimraStatusItem::symbolName(state)), 32, fill));
            x += 40;
        }
        // The painter must let go of the pixmap before the label takes it.
        painter.end();
        row->setPixmap(strip);
        grid->addWidget(row);
    }
    return gallery::Scene{std::move(holder)};
}

// The scene functions already have the factory's signature, so they are passed without a lambda.
const gallery::Registration menus("StudioMenus", {{"darkTheme", studioMenus}});
const gallery::Registration tray("TrayGlyph", {{"panels", trayGlyphs}});

} // namespace
