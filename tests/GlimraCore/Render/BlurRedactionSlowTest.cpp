// Blur redactions must leave nothing that text recognition can read back.
// Runs the real Tesseract on text drawn in the fixture, before and after.
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "RenderTestSupport.hpp"
#include "support/TestEnvironment.hpp"

using namespace rendertest;

namespace {

// Tesseract runs as a separate process, so the image goes through a file, and each call overwrites
// the ocr.png of the one before. The text comes back in lower case, so the words searched for must
// be lower case too: "Invoice" is found as "invoice".
std::string recognise(const QImage& image, const testsupport::TempDir& dir) {
    const auto path = dir / "ocr.png";
    image.save(QString::fromStdString(path.string()));
    QProcess tesseract;
    // One thread: its OpenMP workers spin for minutes on a busy machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMP_THREAD_LIMIT", "1");
    tesseract.setProcessEnvironment(environment);
    // The output name "stdout" makes Tesseract print the text instead of writing a file, and page
    // mode 6 has it take the image as one uniform block of text.
    tesseract.start("tesseract", {QString::fromStdString(path.string()), "stdout", "--psm", "6"});
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and this function
    // must return one.
    EXPECT_TRUE(tesseract.waitForFinished(100000));
    return QString::fromUtf8(tesseract.readAllStandardOutput()).toLower().toStdString();
}

struct TextCase {
    const char* name;
    int pixelSize;
    int lines;
};

} // namespace

TEST(BlurRedactionOCR, TextUnderTheWeakestBlurCannotBeRead) {
    testsupport::TempDir dir;
    const TextCase cases[] = {{"one small line", 15, 1}, {"one large line", 44, 1}, {"a paragraph", 16, 5}};
    const char* words[] = {"4242", "8817", "invoice", "secret"};
    for (const auto& c : cases) {
        const int lineHeight = static_cast<int>(c.pixelSize * 1.5);
        QImage image = solidImage(c.pixelSize * 24, lineHeight * c.lines + 40);
        {
            // The painter must end before the image is read, hence the inner scope.
            QPainter painter(&image);
            QFont font(QStringLiteral("Inter"));
            font.setPixelSize(c.pixelSize);
            painter.setFont(font);
            painter.setPen(Qt::black);
            for (int line = 0; line < c.lines; ++line)
                painter.drawText(QPointF(20, 20 + lineHeight * line + c.pixelSize),
                                 QStringLiteral("Invoice 4242 8817 secret"));
        }
        const std::string before = recognise(image, dir);
        // The text has to be legible before the blur; otherwise finding no word afterwards would
        // prove nothing.
        for (const char* word : words) ASSERT_NE(before.find(word), std::string::npos) << c.name << ": " << before;

        // The box hugs the text as a redaction tool would draw it.
        const double top = 16.0 / image.height(), bottom = (20.0 + lineHeight * c.lines) / image.height();
        // The corners are fractions of the image size. For the 15-pixel line the image is 360 ×
        // 62, so the box runs from x 16 to 260 and from y 16 to 42.
        AnnotationItem blur = item(AnnotationTool::blurRedact, {16.0 / image.width(), top},
                                   {(20.0 + c.pixelSize * 16) / image.width(), bottom});
        blur.blurIntensity = 4;
        const std::string after =
            recognise(AnnotationAndBeautifyRenderer::shared().renderAnnotations(image, {blur}), dir);
        for (const char* word : words) EXPECT_EQ(after.find(word), std::string::npos) << c.name << ": " << after;
    }
}
