// The editor page over a real view model: what shows in each state, and what
// the strip, the inspector and the OCR drawer do to the view model.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>

#include "EditorTestInput.hpp"
#include "Glimra/Editor/AnnotationToolStrip.hpp"
#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Editor/EditorButton.hpp"
#include "Glimra/Editor/EditorCanvas.hpp"
#include "Glimra/Editor/EditorSidePanel.hpp"
#include "Glimra/Editor/ElidedLabel.hpp"
#include "Glimra/Editor/EmptyEditorState.hpp"
#include "Glimra/Editor/OcrResultDrawer.hpp"
#include "Glimra/Editor/ScreenshotEditorView.hpp"
#include "GlimraViewModel/StudioFixture.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

namespace {

// Shows the whole page in a window of fixed size. Tests change the view model and read the
// widgets, or work the widgets and read the view model.
class ScreenshotEditorViewTest : public testsupport::StudioFixture {
protected:
    void SetUp() override {
        makeViewModel();
        // The button and label texts are compared in English, so the language is set and not left
        // to the system.
        viewModel->setLanguage(VeskLanguage::en);
        page = std::make_unique<ScreenshotEditorView>(*viewModel);
        page->resize(1280, 800);
        // isVisible() is true only when all parents are shown too, so the visibility checks need
        // the page on screen.
        page->show();
        QApplication::processEvents();
    }

    // Kept apart from SetUp so that tests can also look at the page without a picture.
    void load() {
        viewModel->setSourceImage(picture(800, 500));
        viewModel->rebuildEditorPreview(false);
        QApplication::processEvents();
    }

    // Adds a label the way a click would, with start and end on one point and the text taken from
    // the draft. The new label is left selected. The result is a copy, so later edits do not show
    // in it.
    AnnotationItem addText(const char* text) {
        viewModel->setSelectedTool(AnnotationTool::text);
        viewModel->setTextDraft(QString::fromUtf8(text));
        viewModel->addAnnotation({0.3, 0.3}, {0.3, 0.3}, {});
        return viewModel->annotations().back();
    }

    AnnotationToolStrip& strip() { return *page->toolStrip(); }
    EditorSidePanel& inspector() { return *page->inspector(); }

    std::unique_ptr<ScreenshotEditorView> page;
};

TEST_F(ScreenshotEditorViewTest, WithoutAnImageTheEmptyStateShowsAndImageActionsAreOff) {
    EXPECT_TRUE(page->isShowingEmptyState());
    EXPECT_FALSE(strip().autoRedactButton()->isEnabled());
    EXPECT_FALSE(strip().pinButton()->isEnabled());
    // The modes can be switched without a picture; only actions that need one are off.
    EXPECT_TRUE(strip().selectButton()->isEnabled());
    for (EditorButton* button :
         {inspector().copyButton(), inspector().saveButton(), inspector().redactButton(), inspector().ocrButton(),
          inspector().removeBackgroundButton(), inspector().upscaleButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(page->drawerCard()->isVisible());
    // The drawer follows its own flag and opens over the empty state as well.
    viewModel->setIsOCRDrawerVisible(true);
    EXPECT_TRUE(page->drawerCard()->isVisible());
    EXPECT_TRUE(page->isShowingEmptyState());
    EXPECT_EQ(page->inspectorScroller()->width(), 298);

    load();
    EXPECT_FALSE(page->isShowingEmptyState());
    EXPECT_TRUE(strip().autoRedactButton()->isEnabled());
    // A running image job blocks the other image jobs, but text recognition stays available.
    viewModel->setIsRunningImageAI(true);
    EXPECT_FALSE(strip().autoRedactButton()->isEnabled());
    EXPECT_FALSE(inspector().upscaleButton()->isEnabled());
    EXPECT_TRUE(inspector().ocrButton()->isEnabled());
}

TEST_F(ScreenshotEditorViewTest, TheInspectorKeepsItsWidthWhenTheWindowNarrows) {
    const int wide = page->canvasCard()->width();
    page->resize(1080, 700);
    QApplication::processEvents();
    EXPECT_EQ(page->inspectorScroller()->width(), 298);
    // The window lost 1280 − 1080 = 200 points, and all of them come out of the canvas card.
    EXPECT_EQ(page->canvasCard()->width(), wide - 200);
}

TEST_F(ScreenshotEditorViewTest, TheStripDrivesTheModes) {
    viewModel->setSelectedTool(AnnotationTool::ellipse);
    strip().selectButton()->click();
    EXPECT_TRUE(viewModel->isSelectMode());
    EXPECT_TRUE(strip().selectButton()->isActive());
    strip().cropButton()->click();
    EXPECT_FALSE(viewModel->isSelectMode());
    EXPECT_TRUE(viewModel->isCropMode());
    // A second press on Crop goes back to drawing, and the ellipse chosen at the start is still
    // the tool.
    strip().cropButton()->click();
    EXPECT_FALSE(viewModel->isCropMode());
    EXPECT_TRUE(strip().toolButton(AnnotationTool::ellipse)->isActive());

    load();
    viewModel->setCropRect(QRectF(0, 0, 0.5, 0.5));
    viewModel->setIsCropMode(true);
    ASSERT_TRUE(strip().resetCropButton()->isVisible());
    // There are no annotations yet; the crop alone is enough to offer Clear, and the button goes
    // off again once the crop is reset.
    EXPECT_TRUE(strip().clearButton()->isEnabled());
    strip().resetCropButton()->click();
    EXPECT_FALSE(viewModel->cropRect());
    EXPECT_FALSE(viewModel->isCropMode());
    EXPECT_FALSE(strip().resetCropButton()->isVisible());
    EXPECT_FALSE(strip().clearButton()->isEnabled());
}

TEST_F(ScreenshotEditorViewTest, PaletteMarksAndRecoloursTheSelection) {
    load();
    const AnnotationItem note = addText("Hi");
    viewModel->setIsSelectMode(true);
    // In select mode a swatch does two things: it sets the colour for new annotations and
    // recolours the selected one.
    strip().swatch(3)->click();
    EXPECT_EQ(viewModel->selectedColor(), AnnotationColor::cobalt);
    EXPECT_EQ(viewModel->annotations().back().color, AnnotationColor::cobalt);
    // The ring marks the current colour: 2.0 on the chosen swatch, 0.6 on the others.
    EXPECT_EQ(strip().swatch(3)->property("ringWidth").toDouble(), 2.0);
    EXPECT_EQ(strip().swatch(0)->property("ringWidth").toDouble(), 0.6);
    // A colour from outside the palette leaves all swatches unmarked.
    viewModel->setSelectedColor(AnnotationColor(0.5, 0.5, 0.5, 1));
    for (std::size_t i = 0; i < AnnotationColor::palette.size(); ++i)
        EXPECT_EQ(strip().swatch(i)->property("ringWidth").toDouble(), 0.6) << i;
    // Recolouring keeps the annotation's id and its selection.
    EXPECT_EQ(note.id, *viewModel->selectedAnnotationID());
}

// The key combinations that delete a selected annotation. Two tests share them: one where they
// work and one where they must not.
struct DeleteKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
};
const DeleteKey kDeleteKeys[] = {
    {"Delete", Qt::Key_Delete, Qt::NoModifier},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
    {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier},
};

TEST_F(ScreenshotEditorViewTest, TheLabelFieldEditsTheSelectedTextAndKeepsTheDeleteKeys) {
    load();
    addText("Old note");
    viewModel->setIsSelectMode(true);
    QLineEdit* field = strip().labelField();
    ASSERT_TRUE(field->isVisible());
    ASSERT_TRUE(strip().deleteSelectedButton()->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Old note"));

    // Qt gives keyboard focus only inside the active window; without this the field would not
    // receive focus and the shortcuts would not be resolved as in use.
    QApplication::setActiveWindow(page.get());
    field->setFocus();
    // Puts the cursor at the end without selecting, so the typed letter is appended and does not
    // replace the text.
    field->end(false);
    editortest::type(field, QStringLiteral("s"));
    // The label is updated with each key, with no need to confirm.
    EXPECT_EQ(viewModel->annotations().back().text, "Old notes");
    // In the focused field the delete keys edit the text, not the annotations.
    editortest::key(field, Qt::Key_Backspace, Qt::ControlModifier);
    // Ctrl+Backspace removes the word before the cursor and leaves the space, so four characters
    // remain and the cursor is at 4.
    EXPECT_EQ(viewModel->annotations().back().text, "Old ");
    EXPECT_EQ(field->cursorPosition(), 4);
    editortest::key(field, Qt::Key_Backspace);
    EXPECT_EQ(viewModel->annotations().back().text, "Old");
    field->setCursorPosition(0);
    editortest::key(field, Qt::Key_Delete);
    // With the cursor at 0 the key takes the letter after it, the O.
    EXPECT_EQ(viewModel->annotations().back().text, "ld");
    // The label is still there, so none of the keys reached the shortcut that deletes annotations.
    ASSERT_EQ(viewModel->annotations().size(), 1u);
}

// Outside a text field each delete key removes the selected annotation, as the
// Delete Selected button does; the one left on top becomes the selection.
TEST_F(ScreenshotEditorViewTest, DeleteKeysRemoveTheSelectionWhileDeleteSelectedShows) {
    load();
    QApplication::setActiveWindow(page.get());
    for (const DeleteKey& k : kDeleteKeys) {
        SCOPED_TRACE(k.name);
        // Each round ends with one box left and select mode on, so both are reset before the next
        // key is tried.
        viewModel->clearAnnotations();
        viewModel->setIsSelectMode(false);
        viewModel->setSelectedTool(AnnotationTool::rectangle);
        viewModel->addAnnotation({0.1, 0.1}, {0.3, 0.3}, {});
        viewModel->addAnnotation({0.6, 0.6}, {0.8, 0.8}, {});
        const QUuid bottom = viewModel->annotations()[0].id, top = viewModel->annotations()[1].id;
        page->canvas()->setFocus();
        // While drawing, the keys leave the annotations alone.
        editortest::key(page->canvas(), k.key, k.modifiers);
        ASSERT_EQ(viewModel->annotations().size(), 2u);

        viewModel->setIsSelectMode(true);
        // Picks the lower box on purpose: the key must remove what is selected and not simply the
        // newest annotation.
        viewModel->setSelectedAnnotationID(bottom);
        ASSERT_TRUE(strip().deleteSelectedButton()->isVisible());
        editortest::key(page->canvas(), k.key, k.modifiers);
        ASSERT_EQ(viewModel->annotations().size(), 1u);
        EXPECT_EQ(viewModel->annotations()[0].id, top);
        EXPECT_EQ(viewModel->selectedAnnotationID(), top);
        // The removed box goes onto the redo stack, so it is not lost.
        EXPECT_EQ(viewModel->redoStack().back().id, bottom);
    }
}

// A click with the text tool places the label and hands the keys to the label
// field with its text selected: typing replaces the label's text. Return ends
// that; the field then edits the draft of the next label only.
TEST_F(ScreenshotEditorViewTest, TypingAfterATextClickGoesIntoTheNewLabel) {
    load();
    QApplication::setActiveWindow(page.get());
    strip().toolButton(AnnotationTool::text)->click();
    viewModel->setTextDraft(QStringLiteral("Note"));
    // The centre of the fitted picture, so the click lands on the image whatever margins the
    // canvas has.
    const QPoint at = page->canvas()->geometry().imageRect.center().toPoint();
    editortest::press(page->canvas(), at);
    // Released on the same point, so this is a click and not a drag.
    editortest::release(page->canvas(), at);
    ASSERT_EQ(viewModel->annotations().size(), 1u);
    QLineEdit* field = strip().labelField();
    EXPECT_TRUE(field->hasFocus());
    // All of the draft is selected, so the first typed character replaces it and the rest are
    // appended.
    EXPECT_EQ(field->selectedText(), QStringLiteral("Note"));

    editortest::type(field, QStringLiteral("Hi there"));
    EXPECT_EQ(viewModel->annotations().back().text, "Hi there");
    // The draft follows the label while the two are linked, so the next label would start with the
    // same text.
    EXPECT_EQ(viewModel->textDraft(), QStringLiteral("Hi there"));
    EXPECT_FALSE(viewModel->isSelectMode());

    // Return cuts that link: the exclamation mark after it reaches the draft but no longer the
    // placed label.
    editortest::key(field, Qt::Key_Return);
    editortest::type(field, QStringLiteral("!"));
    EXPECT_EQ(viewModel->annotations().back().text, "Hi there");
    EXPECT_EQ(viewModel->textDraft(), QStringLiteral("Hi there!"));
}

TEST_F(ScreenshotEditorViewTest, TheDeleteKeysAreOffOutsideSelectMode) {
    load();
    addText("Keep");
    // The label stays selected after it was added, so it is the mode and not a missing selection
    // that keeps the delete keys off.
    ASSERT_TRUE(viewModel->selectedAnnotationID());
    for (QShortcut* shortcut : strip().deleteShortcuts()) EXPECT_FALSE(shortcut->isEnabled());
    EXPECT_FALSE(strip().deleteSelectedButton()->isVisible());
    QApplication::setActiveWindow(page.get());
    page->canvas()->setFocus();
    for (const DeleteKey& k : kDeleteKeys) editortest::key(page->canvas(), k.key, k.modifiers);
    EXPECT_EQ(viewModel->annotations().size(), 1u);
    // Drawing with the text tool the field edits only the draft.
    editortest::type(strip().labelField(), QStringLiteral("!"));
    EXPECT_EQ(viewModel->textDraft(), QStringLiteral("Keep!"));
    EXPECT_EQ(viewModel->annotations().back().text, "Keep");
}

TEST_F(ScreenshotEditorViewTest, APaddingTickKeepsThePictureInItsFrameUntilTheNewOneIsBack) {
    // Larger than the canvas shows it, so the tick renders a smaller preview.
    viewModel->setSourceImage(picture(2400, 1500));
    viewModel->rebuildEditorPreview(false);
    QApplication::processEvents();
    EditorCanvas& canvas = *page->canvas();
    const QRectF shown = canvas.geometry().imageRect;
    // The cache key identifies the image data, so an unchanged key means that no new picture was
    // set.
    const qint64 before = viewModel->renderedPreviewImage().cacheKey();
    const double padding = viewModel->beautifyStyle().padding;
    // One step of the slider changes the style at once, while the picture follows later.
    editortest::key(inspector().beautifyCard()->paddingSlider(), Qt::Key_Right);
    ASSERT_GT(viewModel->beautifyStyle().padding, padding);
    // Nothing rendered on the GUI thread: the old picture keeps its layout.
    EXPECT_EQ(viewModel->renderedPreviewImage().cacheKey(), before);
    EXPECT_EQ(canvas.geometry().imageRect, shown);

    // Lets the delayed preview start. It is rendered off the GUI thread, so the event loop has to
    // run until the result arrives.
    ui.scheduler.advance(std::chrono::milliseconds(16));
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return viewModel->renderedPreviewImage().cacheKey() != before; }));
    // More padding leaves the picture itself less of the canvas, so its rectangle shrinks.
    EXPECT_LT(canvas.geometry().imageRect.width(), shown.width());
    // What arrived first is only the reduced preview; the full-size one is still due.
    EXPECT_FALSE(viewModel->isEditorPreviewSettled());
    // After a quiet spell the full-size render follows and settles the preview.
    ui.scheduler.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return viewModel->isEditorPreviewSettled(); }));
    // 2400 for the picture plus the padding around it.
    EXPECT_GT(viewModel->renderedPreviewImage().width(), 2400);
}

TEST_F(ScreenshotEditorViewTest, AFormatChangeSavesThePreferencesAndQualityDoesNot) {
    load();
    // The format chosen at the start has no quality setting, so the row is hidden.
    EXPECT_FALSE(inspector().qualityRow()->isVisible());
    QComboBox* picker = inspector().formatPicker();
    picker->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for choices made by the
    // user, so the test emits it.
    emit picker->activated(1);
    EXPECT_EQ(viewModel->selectedExportFormat(), VeskImageOutputFormat::jpeg);
    // Read back from the store, which shows that the choice was saved and not only kept in the
    // view model.
    EXPECT_EQ(engines.preferencesStore.load().defaultExportFormat, "jpeg");
    ASSERT_TRUE(inspector().qualityRow()->isVisible());
    EXPECT_EQ(inspector().qualityValue()->text(), QStringLiteral("92%"));

    // Home moves the slider to its minimum, 0.4.
    editortest::key(inspector().qualitySlider(), Qt::Key_Home);
    EXPECT_DOUBLE_EQ(viewModel->exportQuality(), 0.4);
    EXPECT_EQ(inspector().qualityValue()->text(), QStringLiteral("40%"));
    // The saved default stays at 0.92; the new quality holds only for the current session.
    EXPECT_DOUBLE_EQ(engines.preferencesStore.load().defaultExportQuality, 0.92);
}

TEST_F(ScreenshotEditorViewTest, ToolRowsFollowTheSelectedTool) {
    viewModel->setStrokeWidth(15.9);
    viewModel->setLoupeMagnification(3.46);
    // The stroke width is cut down to whole points, so 15.9 shows as 15 and is not rounded to 16.
    EXPECT_EQ(inspector().strokeValue()->text(), QStringLiteral("15 pt"));
    EXPECT_FALSE(inspector().blurBlock()->isVisible());
    viewModel->setSelectedTool(AnnotationTool::blurRedact);
    EXPECT_TRUE(inspector().blurBlock()->isVisible());
    EXPECT_FALSE(inspector().loupeBlock()->isVisible());
    viewModel->setSelectedTool(AnnotationTool::loupe);
    EXPECT_TRUE(inspector().loupeBlock()->isVisible());
    // The magnification is rounded to one decimal, so 3.46 shows as 3.5.
    EXPECT_EQ(inspector().loupeValue()->text(), QString::fromUtf8("3.5×"));
    viewModel->setIsRunningOCR(true);
    EXPECT_EQ(inspector().ocrButton()->text(), QString::fromUtf8("Scanning Text…"));
}

TEST_F(ScreenshotEditorViewTest, TheDrawerShowsCodesWithoutTextAndOpensOnlyWebLinks) {
    load();
    DetectedBarcodePayload web;
    web.id = QUuid::createUuid();
    // Spaces, a line break and a scheme in capitals must not keep a web address from being
    // recognised.
    web.payload = "  HTTPS://example.com/path\n";
    DetectedBarcodePayload mail;
    mail.id = QUuid::createUuid();
    mail.payload = "mailto:someone@example.com";
    // An empty result still counts as a finished scan: the drawer says that no text was found, and
    // the codes are listed all the same.
    viewModel->setOCRResult(VeskOCRResult{});
    viewModel->setDetectedQRCodes({web, mail});
    viewModel->setIsOCRDrawerVisible(true);

    OcrResultDrawer& drawer = *page->ocrDrawer();
    EXPECT_EQ(drawer.lineCountLabel()->text(), QString::fromUtf8("• 0 lines"));
    EXPECT_FALSE(drawer.copyAllButton()->isEnabled());
    EXPECT_EQ(drawer.textArea()->toPlainText(), QStringLiteral("No text detected in this capture."));
    ASSERT_EQ(drawer.codeRows().size(), 2u);
    // Stops the test here if there is no Open button, since the pointer is used below.
    ASSERT_NE(drawer.codeRows()[0].open, nullptr);
    // A mail address is listed but gets no Open button.
    EXPECT_EQ(drawer.codeRows()[1].open, nullptr);

    // Collects the addresses that would be opened, so it has to exist before the click.
    testsupport::ScopedDesktopOpener desktop;
    drawer.codeRows()[0].open->click();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].host(), QStringLiteral("example.com"));
    drawer.codeRows()[0].copy->click();
    // Copying passes on the payload exactly as read, with its spaces and line break, although
    // opening it tolerates them.
    EXPECT_EQ(engines.clipboard.read("text/plain"), QByteArray("  HTTPS://example.com/path\n"));
    EXPECT_EQ(viewModel->toastMessage(), QString::fromUtf8("QR copied — Ready for Ctrl+V"));

    drawer.closeButton()->click();
    EXPECT_FALSE(viewModel->isOCRDrawerVisible());
    EXPECT_FALSE(page->drawerCard()->isVisible());
    // Closing only hides the drawer; the codes stay and would show again when it reopens.
    EXPECT_EQ(viewModel->detectedQRCodes().size(), 2u);
}

TEST_F(ScreenshotEditorViewTest, RecognisedTextIsShownPlainAndCopyAllIsOffered) {
    viewModel->setOCRResult(
        VeskOCRResult({VeskOCRLine("<b>bold</b>", QRectF(), 0.9f), VeskOCRLine("two", QRectF(), 0.9f)}));
    viewModel->setIsOCRDrawerVisible(true);
    OcrResultDrawer& drawer = *page->ocrDrawer();
    EXPECT_EQ(drawer.lineCountLabel()->text(), QString::fromUtf8("• 2 lines"));
    // The tags appear as typed, one recognised line per row, and are not turned into bold text.
    EXPECT_EQ(drawer.textArea()->toPlainText(), QStringLiteral("<b>bold</b>\ntwo"));
    EXPECT_TRUE(drawer.copyAllButton()->isEnabled());
    // The open drawer picks up the new language without the result being set again.
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(drawer.lineCountLabel()->text(), QString::fromUtf8("• 2 satır"));
}

TEST_F(ScreenshotEditorViewTest, TheDrawerLeavesOutWhatARedactionCovers) {
    load();
    // Recognition boxes grow upward: the token's row and the code lie in the
    // upper part of the picture, "hello" in the lower.
    viewModel->setOCRResult(VeskOCRResult({VeskOCRLine("token ghp_7Qx2", QRectF(0.1, 0.7, 0.5, 0.1), 0.9f),
                                           VeskOCRLine("hello", QRectF(0.1, 0.3, 0.3, 0.1), 0.9f)}));
    DetectedBarcodePayload code;
    code.id = QUuid::createUuid();
    code.payload = "otpauth://totp/me?secret=JBSWY3DP";
    code.boundingBox = QRectF(0.7, 0.7, 0.2, 0.2);
    viewModel->setDetectedQRCodes({code});
    viewModel->setIsOCRDrawerVisible(true);
    OcrResultDrawer& drawer = *page->ocrDrawer();
    EXPECT_EQ(drawer.lineCountLabel()->text(), QString::fromUtf8("• 2 lines"));
    EXPECT_EQ(drawer.codeRows().size(), 1u);

    viewModel->setSelectedTool(AnnotationTool::solidRedact);
    // Annotations count y from the top. The token's row, 0.7 to 0.8 from the bottom, lies at 0.2
    // to 0.3 from the top, and the code at 0.1 to 0.3, so both fall inside 0.05 to 0.35. The other
    // line lies at 0.6 to 0.7 and stays.
    viewModel->addAnnotation({0.05, 0.05}, {0.95, 0.35}, {});
    EXPECT_EQ(drawer.lineCountLabel()->text(), QString::fromUtf8("• 1 lines"));
    EXPECT_EQ(drawer.textArea()->toPlainText(), QStringLiteral("hello"));
    EXPECT_TRUE(drawer.codeRows().empty());
    drawer.copyAllButton()->click();
    // Copy All takes the filtered text, so covered lines do not reach the clipboard either.
    EXPECT_EQ(engines.clipboard.read("text/plain"), QByteArray("hello"));

    // The redaction only filters what the drawer shows. The recognised text and codes are kept, so
    // undoing it brings both back without a new scan.
    viewModel->undoLastAnnotation();
    EXPECT_EQ(drawer.textArea()->toPlainText(), QStringLiteral("token ghp_7Qx2\nhello"));
    EXPECT_EQ(drawer.codeRows().size(), 1u);
}

TEST_F(ScreenshotEditorViewTest, TheLanguageSwitchesTheEmptyStateAtOnce) {
    // The page already exists at this point, so its widgets have to change their texts in place.
    viewModel->setLanguage(VeskLanguage::tr);
    EXPECT_EQ(page->emptyState()->openButton()->text(), QStringLiteral("Dosya Aç"));
    EXPECT_EQ(strip().cropButton()->text(), QStringLiteral("Kırp"));
    viewModel->setLanguage(VeskLanguage::en);
    // Switching back is checked on another button than before, so more than one text has to follow
    // the language.
    EXPECT_EQ(page->emptyState()->captureAreaButton()->text(), QStringLiteral("Capture Area (Ctrl+Alt+2)"));
}

} // namespace
