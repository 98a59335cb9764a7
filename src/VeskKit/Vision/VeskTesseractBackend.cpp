#include "VeskKit/Vision/VeskTesseractBackend.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "Platform/SerialQueue.hpp"
#include "Platform/Text.hpp"
#include "VeskKit/Vision/VeskOCRImagePreparation.hpp"
#include "VeskKit/Vision/VeskOCRPageBands.hpp"
#include "VeskKit/Vision/VeskOCRUnderscores.hpp"
#include "VeskKit/Vision/VeskTesseractEngines.hpp"
#include "VeskKit/Vision/VeskTesseractLanguages.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"
#include "VeskKit/Vision/VeskVisionLog.hpp"

namespace {

constexpr int kSourceResolutionPpi = 300; // matches the capital height we prepare
constexpr double kAccurateCapHeightPx = 30.0;
constexpr double kFastCapHeightPx = 20.0;
constexpr double kAccurateMaxScale = 4.0;
constexpr double kFastMaxScale = 2.0;
// Large prepared pages are read in bands on several threads, each with an
// engine of its own (at most this many per language set); a band is never
// shorter than this, so small pages stay on the caller's thread.
constexpr int kMaxBandThreads = 4;
constexpr int kMinBandRows = 600;

// The recogniser's OpenMP regions spin-wait for helper threads; on a busy
// machine that costs a hundred times the work itself. With no active level
// allowed, every region runs on the calling thread alone, whatever team size
// it names. (Dynamic teams would shrink to one thread too, but ask the system
// for the processor count and load at every region: millions of calls a
// page.) The setting belongs to the calling thread.
void limitOpenMP() {
    omp_set_max_active_levels(0);
    omp_set_num_threads(1);
}

void reportSkipped(const std::vector<std::string>& tags) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    for (const auto& tag : tags) {
        {
            std::lock_guard lock(mutex);
            if (!reported.insert(tag).second) continue;
        }
        vesk::vision::visionLogWarning("Text recognition skips the language " + tag +
                                       ": no trained data is installed for it.");
    }
}

std::string trimmed(const char* text) { return platform::text::trimmed(text ? text : ""); }

platform::SerialQueue& bandQueue(std::size_t index) {
    static std::array<std::unique_ptr<platform::SerialQueue>, kMaxBandThreads> queues;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& queue = queues.at(index % queues.size());
    if (!queue) queue = std::make_unique<platform::SerialQueue>("ocr.band." + std::to_string(index));
    return *queue;
}

struct PageWord {
    std::string text;
    QRect box; // pixels of the prepared page
};

QRect pageRect(int left, int top, int right, int bottom, VeskOCRPageBand band) {
    return QRect(QPoint(left, top + band.top), QPoint(right - 1, bottom + band.top - 1));
}

QRectF normalised(const VeskOCRPreparedImage& prepared, const QRect& box) {
    return prepared.normalisedBox(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
}

// Joins neighbouring words whose gap holds an underscore the recogniser read
// as a space; whether any were joined.
bool joinAtUnderscores(const QImage& page, const QRect& line, int baseline, std::vector<PageWord>& words) {
    if (words.size() < 2) return false;
    const auto strokes = vesk::vision::findUnderscoreStrokes(page, line, baseline);
    if (strokes.empty()) return false;
    std::vector<vesk::vision::VeskOCRPlacedWord> placed;
    for (const auto& word : words) placed.push_back({word.text, word.box});
    const std::vector<bool> gaps = vesk::vision::gapsHoldingUnderscores(placed, strokes);
    if (std::none_of(gaps.begin(), gaps.end(), [](bool g) { return g; })) return false;
    std::vector<PageWord> joined{words.front()};
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (gaps[i - 1]) {
            // The stroke's own "_" may already stand at either side, and its
            // left end is sometimes read as a comma.
            std::string& text = joined.back().text;
            if (!text.empty() && text.back() == ',') text.back() = '_';
            const bool hasUnderscore = (!text.empty() && text.back() == '_') || words[i].text.front() == '_';
            text += (hasUnderscore ? "" : "_") + words[i].text;
            joined.back().box = joined.back().box.united(words[i].box);
        } else {
            joined.push_back(std::move(words[i]));
        }
    }
    words = std::move(joined);
    return true;
}

// A line's text as the recogniser writes it: its words, one space apart.
std::string joinedText(const std::vector<PageWord>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word.text;
    return text;
}

// Reads the rows [band.top, band.bottom) of the prepared page.
std::vector<VeskOCRLine> recognizeBand(tesseract::TessBaseAPI& api, const VeskOCRPreparedImage& prepared,
                                       VeskOCRPageBand band) {
    const QImage& page = prepared.page;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(page.constScanLine(band.top), page.width(), band.bottom - band.top, 1,
                 static_cast<int>(page.bytesPerLine()));
    api.SetSourceResolution(kSourceResolutionPpi);
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        throw VeskVisionError(VeskVisionError::recognitionFailed, "Text recognition failed.");
    }
    std::vector<VeskOCRLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            std::string text = trimmed(raw.get());
            if (text.empty()) continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
            const float confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
            const QRect lineBox = pageRect(left, top, right, bottom, band);
            int baseline = lineBox.bottom();
            if (int x1 = 0, y1 = 0, x2 = 0, y2 = 0; it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2))
                baseline = (y1 + y2) / 2 + band.top;
            // Walks the line's words; leaves the iterator on its last word, from
            // where Next(RIL_TEXTLINE) reaches the following line.
            std::vector<PageWord> words;
            do {
                std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
                std::string wordText = trimmed(word.get());
                if (!wordText.empty() && it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                    words.push_back({std::move(wordText), pageRect(left, top, right, bottom, band)});
                if (it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)) break;
            } while (it->Next(tesseract::RIL_WORD));
            if (joinAtUnderscores(page, lineBox, baseline, words)) text = joinedText(words);
            VeskOCRLine line(std::move(text), normalised(prepared, lineBox), confidence);
            for (auto& word : words) line.words.push_back({std::move(word.text), normalised(prepared, word.box)});
            lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return lines;
}

} // namespace

VeskTesseractBackend& VeskTesseractBackend::shared() {
    static VeskTesseractBackend backend;
    return backend;
}

VeskOCRResult VeskTesseractBackend::performRecognition(const QImage& image, const std::vector<std::string>& languages,
                                                       VeskRecognitionLevel level, bool /*cpuOnly*/) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {};

    const auto dataDir = vesk::vision::findDataDirectory();
    const auto selection = vesk::vision::selectLanguages(languages, dataDir);
    reportSkipped(selection.skipped);
    if (selection.dataNames.empty())
        throw VeskVisionError(VeskVisionError::recognizerUnavailable,
                              "No trained data is installed for the requested text recognition languages.");
    std::string joined;
    for (const auto& name : vesk::vision::recognitionOrder(selection.dataNames))
        joined += (joined.empty() ? "" : "+") + name;
    // Starting an engine (loading each language's model) takes longer than
    // preparing the page, so the lease (a start, or a wait for another
    // reader) runs on a thread of its own meanwhile.
    auto leasing = std::async(std::launch::async, [dataDir = dataDir.string(), joined] {
        limitOpenMP();
        return vesk::vision::leaseTesseractEngine(dataDir, joined, kMaxBandThreads);
    });

    VeskOCRPreparationSettings settings;
    const bool accurate = level == VeskRecognitionLevel::accurate;
    settings.targetCapHeightPx = accurate ? kAccurateCapHeightPx : kFastCapHeightPx;
    settings.maxScale = accurate ? kAccurateMaxScale : kFastMaxScale;
    const VeskOCRPreparedImage prepared = vesk::vision::prepareForRecognition(image, settings);
    std::optional<vesk::vision::VeskTesseractEngineLease> engine(leasing.get());
    limitOpenMP();

    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxBandThreads);
    const auto bands = vesk::vision::splitIntoBands(prepared.page, threads, kMinBandRows);
    if (bands.size() == 1) return VeskOCRResult(recognizeBand(engine->api(), prepared, bands.front()));

    // The first band is read here, the others on the band threads, each with
    // an engine of the same set from the pool.
    std::vector<std::future<std::vector<VeskOCRLine>>> others;
    for (std::size_t i = 1; i < bands.size(); ++i) {
        auto task = std::make_shared<std::packaged_task<std::vector<VeskOCRLine>()>>(
            [&prepared, band = bands[i], dataDir = dataDir.string(), joined] {
                limitOpenMP();
                const auto lease = vesk::vision::leaseTesseractEngine(dataDir, joined, kMaxBandThreads);
                return recognizeBand(lease.api(), prepared, band);
            });
        others.push_back(task->get_future());
        bandQueue(i - 1).async([task] { (*task)(); });
    }
    std::vector<VeskOCRLine> lines = recognizeBand(engine->api(), prepared, bands.front());
    // Handed back before waiting, so a band thread waiting for an engine of
    // the set always gets one.
    engine.reset();
    std::exception_ptr failure;
    for (auto& future : others) {
        try {
            for (auto& line : future.get()) lines.push_back(std::move(line));
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    return VeskOCRResult(std::move(lines));
}
