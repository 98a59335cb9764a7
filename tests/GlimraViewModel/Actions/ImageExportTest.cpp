// Pictures and videos into and out of the studio: export in every format,
// the open chooser and drops.

#include <fstream>
#include <iterator>

#include "ActionsFixture.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"

using testsupport::ActionsFixture;

namespace {

// Sends pictures out through the export command and brings them in through the open chooser and
// drops, using real files in the fixture's folder. The fake chooser is given its answer before
// each command and records what it was asked. Tests can therefore check the proposal, the file on
// disk and the message separately. Failures and cancels are told apart by the toast, the banner
// and the last exported path.
class ImageExportTest : public ActionsFixture {
protected:
    // Beautify is off so that an exported picture keeps its 160×100 pixels when read back.
    GlimraStudioViewModel& editorWithPicture() {
        auto& vm = studio();
        vm.loadCapturedImage(picture(), "Shot", false);
        vm.setShowBeautifyInEditor(false);
        return vm;
    }
    static std::string head(const std::filesystem::path& file, std::size_t count) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(count, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        // Cut to the number of bytes actually read: a file shorter than count gives a shorter
        // string and one that cannot be opened gives an empty one, so no padding zeros reach the
        // comparison.
        return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
    }
};

TEST_F(ImageExportTest, EveryFormatIsWrittenUnderItsProposedNameAndReported) {
    struct Case {
        VeskImageOutputFormat format;
        const char* extension;
        const char* name; // in the message
    };
    const Case cases[] = {
        {VeskImageOutputFormat::png, "png", "PNG"},    {VeskImageOutputFormat::jpeg, "jpg", "JPEG"},
        {VeskImageOutputFormat::heic, "heic", "HEIC"}, {VeskImageOutputFormat::tiff, "tiff", "TIFF"},
        {VeskImageOutputFormat::pdf, "pdf", "PDF"},
    };
    auto& vm = editorWithPicture();
    for (const auto& c : cases) {
        // The chosen name differs from the proposed one, so the message and the last exported path
        // must follow the user's choice.
        const auto target = files / (std::string("Exported.") + c.extension);
        ui.fileChooser.saveFile = target;
        vm.setSelectedExportFormat(c.format);
        run(vm.exportCurrentImage());

        // The last entry belongs to this pass, as the chooser keeps the names from earlier formats
        // too.
        EXPECT_EQ(ui.fileChooser.suggestedNames.back(), std::string("Glimra-1704067200.") + c.extension) << c.name;
        EXPECT_EQ(ui.fileChooser.saveExtensions.back(), std::vector<std::string>{c.extension}) << c.name;
        ASSERT_TRUE(std::filesystem::exists(target)) << c.name;
        // A PDF is recognised by its opening signature; the other formats are decoded again and
        // their size compared.
        if (c.format == VeskImageOutputFormat::pdf) {
            EXPECT_EQ(head(target, 5), "%PDF-");
        } else {
            const QImage read = AnnotationAndBeautifyRenderer::shared().loadCGImage(target);
            EXPECT_EQ(read.size(), QSize(160, 100)) << c.name;
        }
        EXPECT_EQ(vm.lastExportedURL(), target) << c.name;
        // The size in the message is computed from the file on disk, since the encoded length
        // differs between formats.
        const std::string expected = std::string("✓ Exported ") + c.name + ": Exported." + c.extension + " (" +
                                     VeskByteFormatter::format(std::int64_t(std::filesystem::file_size(target))) + ")";
        EXPECT_EQ(headline(), expected);
        EXPECT_EQ(vm.actionBanner()->actionKey(), "export-image");
        EXPECT_EQ(toast(), expected);
        EXPECT_FALSE(vm.toastIsError());
    }
}

TEST_F(ImageExportTest, NothingToExportAFailedWriteAndACancelAreNotSuccesses) {
    auto& vm = editorWithPicture();
    // The stitch page exports only its result.
    vm.setMode(StudioMode::scrollingStitch);
    run(vm.exportCurrentImage());
    EXPECT_EQ(toast(), "No image to export");
    EXPECT_TRUE(vm.toastIsError());
    // The chooser must not even open when there is nothing to export.
    EXPECT_TRUE(ui.fileChooser.suggestedNames.empty());

    vm.setMode(StudioMode::screenshotEditor);
    // An empty answer stands for a cancelled dialog: it was shown once, yet no path and no banner
    // may result.
    ui.fileChooser.saveFile = std::nullopt;
    run(vm.exportCurrentImage());
    EXPECT_EQ(ui.fileChooser.suggestedNames.size(), 1u);
    EXPECT_FALSE(vm.lastExportedURL());
    EXPECT_FALSE(vm.actionBanner());

    // A plain file used as the parent folder makes the write fail for any user, including one whom
    // file permissions would not stop.
    writeFile("not-a-folder", "x");
    ui.fileChooser.saveFile = files / "not-a-folder" / "out.png";
    run(vm.exportCurrentImage());
    EXPECT_TRUE(vm.toastIsError());
    EXPECT_FALSE(vm.lastExportedURL());
    EXPECT_FALSE(vm.actionBanner());
}

TEST_F(ImageExportTest, TheChooserOpensPicturesAndReportsWhatItCannotRead) {
    auto& vm = studio();
    ui.fileChooser.openFiles = {writeFile("broken.png", "not a png")};
    run(vm.openMediaPanel());
    EXPECT_TRUE(vm.toastIsError());
    // The failed load must leave the editor without a picture.
    EXPECT_TRUE(vm.sourceImage().isNull());
    ASSERT_EQ(ui.fileChooser.openRequests.size(), 1u);
    EXPECT_FALSE(ui.fileChooser.openRequests[0].second);

    ui.fileChooser.openFiles = {writePicture("Window.png", picture(90, 60))};
    run(vm.openMediaPanel());
    EXPECT_EQ(vm.sourceImage().size(), QSize(90, 60));
    // The title is the file name without its extension, while the toast names the whole file.
    EXPECT_EQ(vm.currentTitle(), "Window");
    EXPECT_EQ(toast(), "Loaded Window.png");
    // Opening a file adds no entry to the history.
    EXPECT_TRUE(vm.historyEntries().empty());
}

TEST_F(ImageExportTest, DropsOpenLocalFilesOnlyAndReportWhatTheyCannotOpen) {
    auto& vm = studio();
    const auto picturePath = writePicture("Dropped.png", picture(90, 60));

    // A web address is ignored silently: no picture and no message, although a local file of the
    // same name exists.
    run(vm.openDroppedMediaURL(QUrl("https://example.org/Dropped.png")));
    EXPECT_TRUE(vm.sourceImage().isNull());
    EXPECT_FALSE(vm.toastMessage());

    run(vm.openDroppedMediaURL(QUrl::fromLocalFile(QString::fromStdString(writeFile("bad.png", "x").string()))));
    EXPECT_TRUE(vm.sourceImage().isNull());
    EXPECT_TRUE(vm.toastIsError());
    // The message names the file and the reason, so the user can tell which drop failed.
    EXPECT_EQ(toast(), "Cannot open bad.png: Could not decode or render the image.");

    // A video that cannot be read is not announced as loaded.
    run(vm.openDroppedMediaURL(writeFile("clip.MP4", "not a video")));
    EXPECT_NE(toast().rfind("Loaded video", 0), 0u);

    // The same entry point still opens a good file after the failures before it.
    run(vm.openDroppedMediaURL(QUrl::fromLocalFile(QString::fromStdString(picturePath.string()))));
    EXPECT_EQ(vm.sourceImage().size(), QSize(90, 60));
    EXPECT_EQ(vm.currentTitle(), "Dropped");
    EXPECT_EQ(toast(), "Loaded image Dropped.png");
}

TEST_F(ImageExportTest, SpeaksTurkish) {
    auto& vm = editorWithPicture();
    // The language changes after the picture is loaded, and the export message that follows must
    // already use it.
    vm.setLanguage(VeskLanguage::tr);
    vm.setSelectedExportFormat(VeskImageOutputFormat::jpeg);
    ui.fileChooser.saveFile = files / "a.jpg";
    run(vm.exportCurrentImage());
    // The comparison ends at the bracket, because the file size after it depends on the encoder.
    EXPECT_EQ(headline().rfind("✓ JPEG kaydedildi: a.jpg (", 0), 0u) << headline();
}

} // namespace
