// The image editor and the scrolling stitch page in the gallery, each over a
// view model of its own on fake ports and temporary engines.

#include <cmath>

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Editor/EditorCanvas.hpp"
#include "Glimra/Editor/EditorText.hpp"
#include "Glimra/Editor/ScreenshotEditorView.hpp"
#include "Glimra/Stitch/ScrollingStitchView.hpp"
#include "Glimra/Studio/MainStudioView.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/EnumTable.hpp"
#include "support/fakes/FakeUIPorts.hpp"
#include "support/fakes/TestGlimraServices.hpp"

namespace {

using gallery::Scene;

// Holds the view model and its engines for as long as the page lives.
class EditorHost : public QWidget {
public:
    // The language is set before any page exists, so a page added through setPage is built in the
    // right one.
    explicit EditorHost(VeskLanguage language) {
        viewModel = std::make_unique<GlimraStudioViewModel>(engines.services(), ui.ports());
        viewModel->setLanguage(language);
        auto* layout = new QVBoxLayout(this);
        // Without margins the page fills the host, so the size asked for the scene is the size of
        // the page.
        layout->setContentsMargins(0, 0, 0, 0);
    }
    void setPage(QWidget* page) { layout()->addWidget(page); }

    testsupport::TestGlimraServices engines;
    testsupport::FakeUIPorts ui;
    // Declared after engines and ui, so it is destroyed before them. It was built from their
    // services and ports and must not outlive them.
    std::unique_ptr<GlimraStudioViewModel> viewModel;
};

// A window-like screenshot: a title bar, a sidebar and some text lines.
QImage screenshot(int width = 1600, int height = 1000, int hue = 210) {
    // All the large shapes are derived from width and height, so other sizes keep the same look.
    // The numbers in the comments below are for the default 1600 by 1000.
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor::fromHsv(hue, 40, 245));
    p.fillRect(QRect(0, 0, width, height / 14), QColor::fromHsv(hue, 30, 215));
    // The sidebar starts under the title bar, at y 71, and is given the full height; the image
    // clips the surplus at the bottom.
    p.fillRect(QRect(0, height / 14, width / 5, height), QColor::fromHsv(hue, 50, 225));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor::fromHsv(i * 40, 200, 240));
        // The centres lie at x 24, 50 and 76 and at y 35, half the height of the title bar.
        p.drawEllipse(QPoint(24 + i * 26, height / 28), 8, 8);
    }
    QFont font(QStringLiteral("Inter"));
    // A size in pixels, here 35, keeps the text in proportion to the image whatever the screen's
    // resolution.
    font.setPixelSize(height / 28);
    p.setFont(font);
    p.setPen(QColor(40, 44, 52));
    const char* lines[] = {"Quarterly report", "API_KEY = sk-live-4242", "Revenue grew 18% over the quarter",
                           "Contact: team@example.com", "Next steps: ship the editor"};
    // The count must match the number of entries in lines. The baselines run from y 166 to 610,
    // about 111 apart, and so end above the block at y 750.
    for (int i = 0; i < 5; ++i)
        p.drawText(QPoint(width / 5 + 60, height / 6 + i * height / 9), QString::fromLatin1(lines[i]));
    p.fillRect(QRect(width / 5 + 60, height * 3 / 4, width / 3, height / 8), QColor::fromHsv(hue, 160, 210));
    return image;
}

// The order matters: the preview is rebuilt after the new source image is in place.
void loadImage(GlimraStudioViewModel& vm, const QImage& image) {
    vm.setSourceImage(image);
    vm.rebuildEditorPreview(false);
}

// Puts the language first, while the editor's own function takes it last.
QString tr(VeskLanguage language, const char* en, const char* tr) { return glimra::editor::text(en, tr, language); }

// Brings the view model into the wanted state first and builds the page last, so the page starts
// from that state. The names are compared as plain strings: an unknown one raises no error and
// gives the editor with an image and nothing else. Keep them in step with the registration below.
Scene editorScene(VeskLanguage language, const std::string& state) {
    auto host = std::make_unique<EditorHost>(language);
    auto& vm = *host->viewModel;
    // These two labels are expected in every state; the branches add those that belong to their
    // own.
    QStringList expected{tr(language, "Select", "Seç/Taşı"), tr(language, "Tool Settings", "Araç Ayarları")};
    if (state == "empty") {
        expected << tr(language, "Capture & Paste Instantly with Ctrl+V",
                       "Yakala ve Ctrl+V ile Sohbete Anında Yapıştır");
    } else {
        loadImage(vm, screenshot());
    }
    if (state == "selection") {
        // addAnnotation is not told which tool to use, so the tool must be selected before each
        // call. The points are fractions of the image: the rectangle starts at 0.25 x 1600 = 400
        // and 0.2 x 1000 = 200.
        vm.setSelectedTool(AnnotationTool::rectangle);
        vm.addAnnotation({0.25, 0.2}, {0.6, 0.42}, {});
        vm.setSelectedTool(AnnotationTool::text);
        vm.setTextDraft(QStringLiteral("Ship it"));
        // The text draft has to be set before this call. Start and end are the same point, as a
        // text is placed and not dragged out.
        vm.addAnnotation({0.62, 0.7}, {0.62, 0.7}, {});
        vm.setIsSelectMode(true);
        // Nothing here picks an annotation by hand, so this label relies on the calls above
        // leaving one selected.
        expected << tr(language, "Delete Selected", "Seçiliyi Sil");
    } else if (state == "crop-hint") {
        vm.setIsCropMode(true);
        // Start and current point are set and the drag is never ended, so the crop stays in
        // progress for the picture.
        vm.setActiveDragStart(GlimraPoint{0.22, 0.12});
        vm.setActiveDragCurrent(GlimraPoint{0.78, 0.66});
        expected << tr(language, "Drag on image to crop", "Kırpmak için görsel üzerinde sürükleyin");
    } else if (state == "ocr-drawer") {
        // The result is written by hand and no recognition runs. The three texts repeat lines
        // drawn by screenshot(), and their boxes are left empty.
        VeskOCRResult result({VeskOCRLine("Quarterly report", QRectF(), 0.9f),
                              VeskOCRLine("Revenue grew 18% over the quarter", QRectF(), 0.9f),
                              VeskOCRLine("Contact: team@example.com", QRectF(), 0.9f)});
        DetectedBarcodePayload code;
        code.id = QUuid::createUuid();
        code.payload = "https://example.com/releases/2026/12/editor-and-stitch-notes?ref=qr-code-on-the-slide";
        code.symbology = "QR";
        // Unlike the first code, this payload is not a web address, so the drawer shows one of
        // each kind.
        DetectedBarcodePayload wifi;
        wifi.id = QUuid::createUuid();
        wifi.payload = "WIFI:S:Office;T:WPA;P:correct horse;;";
        wifi.symbology = "QR";
        vm.setOCRResult(result);
        vm.setDetectedQRCodes({code, wifi});
        vm.setIsOCRDrawerVisible(true);
        expected << tr(language, "Offline OCR", "Çevrimdışı OCR") << tr(language, "Open Link", "Bağlantıyı Aç");
    } else if (state == "inspector-jpeg-blur") {
        vm.setSelectedExportFormat(VeskImageOutputFormat::jpeg);
        vm.setSelectedTool(AnnotationTool::blurRedact);
        // Just the flag is set. No recognition is started that could finish and clear it, so the
        // scanning message stays. Of the expected labels, Quality goes with the JPEG format and
        // Blur Strength with the blur tool.
        vm.setIsRunningOCR(true);
        expected << tr(language, "Quality", "Kalite") << tr(language, "Blur Strength", "Bulanıklık Yoğunluğu")
                 << tr(language, "Scanning Text…", "Metin Taranıyor…");
    }
    host->setPage(new ScreenshotEditorView(vm));
    return Scene{std::move(host), expected, QSize(1280, 1080)};
}

// The canvas alone, mid-drag with one tool (or the crop).
Scene dragScene(VeskLanguage language, std::optional<AnnotationTool> tool) {
    auto host = std::make_unique<EditorHost>(language);
    auto& vm = *host->viewModel;
    // With beautify off, the canvas has the image without a styled frame around it.
    vm.setShowBeautifyInEditor(false);
    loadImage(vm, screenshot(1200, 750));
    vm.setSelectedColor(AnnotationColor::amber);
    vm.setStrokeWidth(5);
    // No tool means the crop. The next line still has to select one, and falls back to the arrow.
    vm.setIsCropMode(!tool);
    vm.setSelectedTool(tool.value_or(AnnotationTool::arrow));
    // On the 1200 by 750 image the drag runs from (336, 165) to (864, 525).
    vm.setActiveDragStart(GlimraPoint{0.28, 0.22});
    vm.setActiveDragCurrent(GlimraPoint{0.72, 0.7});
    // These two tools follow a path and not just two end points. An empty optional equals neither,
    // so the crop skips this.
    if (tool == AnnotationTool::freehand || tool == AnnotationTool::highlighter) {
        std::vector<GlimraPoint> path;
        // Gives 25 points whose x runs from 0.28 to 0.72, the same span as the drag. The y swings
        // around 0.45 and stays between 0.25 and 0.65. Dividing by 3.0 keeps the fraction; an
        // integer division would turn the wave into steps.
        for (int i = 0; i <= 24; ++i) path.push_back({0.28 + i * 0.44 / 24, 0.45 + 0.2 * std::sin(i / 3.0)});
        vm.setActiveFreehandPoints(path);
    }
    host->setPage(new EditorCanvas(vm));
    QStringList expected;
    if (!tool) expected << tr(language, "Drag on image to crop", "Kırpmak için görsel üzerinde sürükleyin");
    return Scene{std::move(host), expected, QSize(640, 420)};
}

Scene beautifyScene(VeskLanguage language, bool enabled) {
    // The same style is used for on and off, so the two pictures differ by the enabled flag alone.
    BeautifyStyle style;
    style.enabled = enabled;
    style.showWindowChrome = true;
    style.windowChromeTitle = "Quarterly report";
    style.aspectRatio = BeautifyAspectRatio::ratio16x9;
    auto card = std::make_unique<BeautifyStyleCard>(style, language, nullptr, nullptr);
    QStringList expected{QStringLiteral("Beautify Pro")};
    // The 64 px is not set here but comes from the defaults of BeautifyStyle, so a change there
    // must be followed here.
    if (enabled)
        expected << tr(language, "Window Chrome Bar", "Pencere Başlık Çubuğu") << QStringLiteral("16:9")
                 << QStringLiteral("64 px");
    return Scene{std::move(card), expected, QSize(298, 0)};
}

// The same arguments always paint the same page, so pieces cut from separate calls agree wherever
// their rows overlap.
QImage stitchedPage(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(246, 247, 250));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(26);
    p.setFont(font);
    // One row every 120 px, with the last cut off where the height is no multiple of that. At 2100
    // px there are 18 rows, the last starting at 2040.
    for (int y = 0, i = 0; y < height; y += 120, ++i) {
        // The remainder keeps the hue below 360: row 16 has 368, which becomes 8.
        p.fillRect(QRect(80, y + 30, width - 160, 70), QColor::fromHsv((i * 23) % 360, 60, 235));
        p.setPen(QColor(40, 44, 52));
        p.drawText(QPoint(110, y + 75), QStringLiteral("Message %1 — scrolling capture sample").arg(i + 1));
    }
    return image;
}

// The "queued" state has no branch of its own: it is what remains when frames are present and
// nothing else is set. Any unknown name gives the same picture.
Scene stitchScene(VeskLanguage language, const std::string& state) {
    auto host = std::make_unique<EditorHost>(language);
    auto& vm = *host->viewModel;
    QStringList expected{tr(language, "Scrolling Capture", "Uzun Ekran Yakalama"), tr(language, "Clear", "Temizle")};
    if (state != "empty") {
        GlimraStudioViewModel::StitchFrameList frames;
        const QString labels[] = {tr(language, "Scroll #1", "Kaydırma #1"), tr(language, "Scroll #2", "Kaydırma #2"),
                                  QStringLiteral("very-long-file-name-of-a-dropped-frame-2026-12-13.png")};
        for (int i = 0; i < 3; ++i) {
            // Frames of 900 px start every 600 px, so neighbours share 300 px, as in a real
            // scroll. The third covers 1200 to 2100 and ends exactly at the foot of the page.
            const QImage frame = stitchedPage(1440, 2100).copy(0, i * 600, 1440, 900);
            frames.push_back(
                {QUuid::createUuid(), frame, frame.scaledToWidth(116, Qt::SmoothTransformation), labels[i]});
        }
        vm.setStitchFrames(frames);
    } else {
        expected << tr(language, "Drop PNG/JPEG frames here", "PNG/JPEG kareleri buraya bırakın");
    }
    if (state == "stitching") {
        // Sets the flag without starting a stitch, so the busy state cannot end before the picture
        // is taken.
        vm.setIsStitching(true);
        expected << tr(language, "Stitching…", "Birleştiriliyor…");
    }
    if (state == "result") {
        const QImage result = stitchedPage(1440, 1000);
        vm.setStitchedImage(result);
        vm.setStitchedPreview(result);
        // Three frames have two joins, hence two steps. The expected text shows 598.7 as 598: the
        // fraction is dropped, not rounded.
        vm.setDetectedStitchSteps({612.0, 598.7});
        expected << QString::fromUtf8("1440 × 1000 px") << QStringLiteral("(+612px, +598px)")
                 << tr(language, "Edit & Beautify", "Düzenle & Beautify");
    }
    if (state == "untrusted-step") {
        // Sixteen frames, the last join a guess. The picture is kept short:
        // the check of the window's bounds reads a scrolled one as outside.
        const QImage result = stitchedPage(1440, 1000);
        vm.setStitchedImage(result);
        vm.setStitchedPreview(result);
        // Sixteen frames have fifteen joins: fourteen equal steps and the doubtful one. The frame
        // list itself still holds the three frames queued above.
        std::vector<double> steps(14, 364.0);
        steps.push_back(143.0);
        vm.setDetectedStitchSteps(steps);
        // Indexes count from 0, so 14 is the fifteenth step, the one of 143.
        vm.setUntrustedStitchSteps({14});
        expected << QString::fromUtf8("1440 × 1000 px") << tr(language, "Edit & Beautify", "Düzenle & Beautify");
    }
    host->setPage(new ScrollingStitchView(vm));
    return Scene{std::move(host), expected, QSize(1280, 860)};
}

// The studio after a stitch whose seam found no match: the result is shown,
// and the toast and banner say it needs checking.
Scene stitchCheckScene(VeskLanguage language) {
    auto host = std::make_unique<EditorHost>(language);
    auto& vm = *host->viewModel;
    vm.setMode(StudioMode::scrollingStitch);
    const QImage page = stitchedPage(1440, 2100);
    vm.appendStitchFrame(page.copy(0, 0, 1440, 560), tr(language, "Scroll #1", "Kaydırma #1"));
    // The first frame ends at row 560 and this one starts at 1200, so they share no rows. The
    // offset is a multiple of the 120 px row height, which puts the cards at the same heights in
    // both frames; mirroring turns the text around, so they do not line up as a match.
    vm.appendStitchFrame(page.copy(0, 1200, 1440, 560).mirrored(true, false), tr(language, "Scroll #2", "Kaydırma #2"));
    // Built before the stitch runs, so the page is already there when the result and its messages
    // arrive.
    host->setPage(new MainStudioView(vm));
    // This stitch really runs on the engines. The loop below keeps processing events until the
    // view model reports the end, so the scene is returned with the result in place. It relies on
    // isStitching being true by the time this call returns; otherwise the loop would end at once.
    platform::startDetached(vm.runScrollingStitch(false), "gallery-stitch");
    while (vm.isStitching()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Scene{std::move(host), {tr(language, "Scrolling Capture", "Uzun Ekran Yakalama")}, QSize(1280, 860)};
}

const gallery::Registration stitchCheck("MainStudioView-stitch",
                                        {{"unmatched-seam", [](VeskLanguage l) { return stitchCheckScene(l); }}});

const gallery::Registration
    editor("ScreenshotEditorView",
           {
               {"empty", [](VeskLanguage l) { return editorScene(l, "empty"); }},
               {"selection", [](VeskLanguage l) { return editorScene(l, "selection"); }},
               {"crop-hint", [](VeskLanguage l) { return editorScene(l, "crop-hint"); }},
               {"ocr-drawer", [](VeskLanguage l) { return editorScene(l, "ocr-drawer"); }},
               {"inspector-jpeg-blur", [](VeskLanguage l) { return editorScene(l, "inspector-jpeg-blur"); }},
           });

// Runs while the static registration below is constructed, so it may only collect names and
// functions and must not create a widget.
std::vector<std::pair<std::string, gallery::SceneFactory>> dragStates() {
    std::vector<std::pair<std::string, gallery::SceneFactory>> states{
        {"crop", [](VeskLanguage l) { return dragScene(l, std::nullopt); }}};
    // A tool added to the enum gets its own scene without a change here, named by its raw value.
    for (const AnnotationTool tool : platform::allCases<AnnotationTool>()) {
        // Both are left out because they have no drag to show.
        if (tool == AnnotationTool::stepBadge || tool == AnnotationTool::text) continue;
        // The tool is captured by value, as the function is called long after the loop variable is
        // gone.
        states.push_back(
            {std::string(platform::rawValue(tool)), [tool](VeskLanguage l) { return dragScene(l, tool); }});
    }
    return states;
}

const gallery::Registration drag("EditorCanvas-drag", dragStates());

const gallery::Registration beautify("BeautifyStyleCard",
                                     {
                                         {"off", [](VeskLanguage l) { return beautifyScene(l, false); }},
                                         {"on", [](VeskLanguage l) { return beautifyScene(l, true); }},
                                     });

// The strings passed on must match those that stitchScene compares with; a misspelt one would
// silently show the queued page.
const gallery::Registration
    stitch("ScrollingStitchView",
           {
               {"empty", [](VeskLanguage l) { return stitchScene(l, "empty"); }},
               {"queued", [](VeskLanguage l) { return stitchScene(l, "queued"); }},
               {"stitching", [](VeskLanguage l) { return stitchScene(l, "stitching"); }},
               {"result", [](VeskLanguage l) { return stitchScene(l, "result"); }},
               {"untrusted-step", [](VeskLanguage l) { return stitchScene(l, "untrusted-step"); }},
           });

} // namespace
