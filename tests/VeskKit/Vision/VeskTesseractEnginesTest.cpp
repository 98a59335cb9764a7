// A language set's engines start once per process and are reused by later
// pages, levels and threads, and the trained-data file is read once however
// many engines start from it: the opens are counted by the kernel (inotify)
// in a data folder of the test's own. A reused engine reads a page as a
// fresh one does.

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "VeskKit/Vision/VeskTesseractLanguages.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

namespace {

constexpr const char* kDataFile = "eng.traineddata";

QImage page(const std::vector<QString>& lines, int pixelSize) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    const int lineHeight = pixelSize * 2;
    QImage image(pixelSize * 30, lineHeight * static_cast<int>(lines.size() + 2), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < lines.size(); ++i)
        painter.drawText(pixelSize, lineHeight * static_cast<int>(i + 2), lines[i]);
    return image;
}

// Opens of the data file since the last call.
class DataFileOpens {
public:
    explicit DataFileOpens(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        EXPECT_GE(fd_, 0);
        // Closes are watched too: the kernel merges an event into an unread
        // identical one, and a close between two opens keeps them apart.
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    }
    ~DataFileOpens() { ::close(fd_); }
    DataFileOpens(const DataFileOpens&) = delete;
    DataFileOpens& operator=(const DataFileOpens&) = delete;

    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if ((event->mask & IN_OPEN) && event->len > 0 && std::string(event->name) == kDataFile) ++count;
                p += sizeof(inotify_event) + event->len;
            }
        return count;
    }

private:
    int fd_;
};

// One round of readings: a small page, a tall one (read in bands on several
// engines), the fast level, and four new threads at once.
void readARound(const std::vector<std::string>& languages) {
    EXPECT_EQ(VeskVisionServices::recognizeText(page({"Open the capture history"}, 16), languages, true).fullText(),
              "Open the capture history");
    std::vector<QString> rows;
    for (int i = 1; i <= 30; ++i) rows.push_back(QString("Row %1 of the list").arg(i));
    EXPECT_EQ(VeskVisionServices::recognizeText(page(rows, 11), languages, true).lines.size(), rows.size());
    EXPECT_EQ(VeskVisionServices::recognizeText(page({"Save the file"}, 18), languages, false).fullText(),
              "Save the file");
    std::vector<std::string> texts(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] {
            texts[i] =
                VeskVisionServices::recognizeText(page({"Parallel reading works"}, 14), languages, true).fullText();
        });
    for (auto& t : threads) t.join();
    for (const auto& text : texts) EXPECT_EQ(text, "Parallel reading works");
}

TEST(VeskTesseractEngines, StartOncePerProcessAndServeLaterPagesAndThreads) {
    testsupport::TempDir data;
    std::filesystem::copy_file(vesk::vision::findDataDirectory() / kDataFile, data / kDataFile);
    const testsupport::ScopedEnvironment prefix("TESSDATA_PREFIX", data.path().c_str());
    DataFileOpens opens(data.path());

    readARound({"en-US"});
    EXPECT_EQ(opens.take(), 1) << "the first round's engines (bands, threads) start from one read of the file";
    readARound({"en-US"});
    EXPECT_EQ(opens.take(), 0) << "no engine started again";
}

std::string described(const VeskOCRResult& result) {
    std::string text;
    for (const auto& line : result.lines) {
        const QRectF& b = line.boundingBox;
        text +=
            line.text + QString(" [%1 %2 %3 %4]\n").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).toStdString();
    }
    return text;
}

TEST(VeskTesseractEngines, ReadingDoesNotDependOnWhatTheEngineReadBefore) {
    std::vector<QString> rows;
    for (int i = 1; i <= 12; ++i) rows.push_back(QString("Order %1 ships to 0lga Q. 1lhan, 0O1lI|").arg(i * 7));
    const QImage later = page({"Ol0 1lI| rn m cl d", "Invoice 0O8B 5S2Z", "l1Il|i!"}, 13);
    // Each data folder is a language set of its own, with its own engine.
    testsupport::TempDir freshData, usedData;
    for (const auto* folder : {&freshData, &usedData})
        std::filesystem::copy_file(vesk::vision::findDataDirectory() / kDataFile, *folder / kDataFile);
    std::string fresh;
    {
        const testsupport::ScopedEnvironment prefix("TESSDATA_PREFIX", freshData.path().c_str());
        fresh = described(VeskVisionServices::recognizeText(later, {"en-US"}, true));
    }
    const testsupport::ScopedEnvironment prefix("TESSDATA_PREFIX", usedData.path().c_str());
    for (int pixelSize : {11, 15, 19}) VeskVisionServices::recognizeText(page(rows, pixelSize), {"en-US"}, true);
    EXPECT_EQ(described(VeskVisionServices::recognizeText(later, {"en-US"}, true)), fresh);
}

} // namespace
