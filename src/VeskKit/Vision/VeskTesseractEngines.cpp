#include "VeskKit/Vision/VeskTesseractEngines.hpp"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include <tesseract/baseapi.h>

#include "VeskKit/Vision/VeskVisionError.hpp"

namespace {

// Engines kept at once; the one unused longest goes first. Each costs tens
// of megabytes.
constexpr std::size_t kMaxKeptEngines = 6;

struct Slot {
    std::uint64_t id = 0;
    std::string key;                             // data folder + "|" + languages
    std::unique_ptr<tesseract::TessBaseAPI> api; // null while starting
    bool busy = false;
    std::uint64_t lastUse = 0;
};

struct Engines {
    std::mutex mutex;
    std::condition_variable handedBack;
    std::list<Slot> slots;
    std::uint64_t nextId = 1;
    std::uint64_t clock = 0;

    std::list<Slot>::iterator find(const std::string& key) {
        return std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.key == key; });
    }
    std::list<Slot>::iterator find(std::uint64_t id) {
        return std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.id == id; });
    }

    // Drops idle engines, longest unused first, while more than the limit are kept.
    void trim() {
        while (slots.size() > kMaxKeptEngines) {
            auto oldest = slots.end();
            for (auto it = slots.begin(); it != slots.end(); ++it)
                if (!it->busy && (oldest == slots.end() || it->lastUse < oldest->lastUse)) oldest = it;
            if (oldest == slots.end()) return;
            slots.erase(oldest);
        }
    }
};

Engines& engines() {
    // Never destroyed: worker threads may still hand engines back while the process exits.
    static auto* all = new Engines;
    return *all;
}

// The trained-data files as read from disk, each once per process: the
// engines of one set (a page's bands) and of other sets sharing a language
// start from the copy in memory.
bool readDataFileOnce(const char* filename, std::vector<char>* data) {
    static std::mutex mutex;
    static auto* files = new std::map<std::string, std::vector<char>>; // never destroyed, like the engines
    std::lock_guard lock(mutex);
    auto it = files->find(filename);
    if (it == files->end()) {
        // In one read of the known size: taken a byte at a time through the
        // stream, the files cost a tenth of a short page's processor time.
        std::ifstream in(filename, std::ios::binary | std::ios::ate);
        if (!in) return false;
        const std::streamoff size = in.tellg();
        if (size < 0) return false;
        std::vector<char> bytes(static_cast<std::size_t>(size));
        in.seekg(0);
        if (!in.read(bytes.data(), size)) return false;
        it = files->emplace(filename, std::move(bytes)).first;
    }
    *data = it->second;
    return true;
}

std::unique_ptr<tesseract::TessBaseAPI> startEngine(const std::string& dataDir, const std::string& languages) {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // The recogniser's notes ("Empty page!!", diacritics counts) would land on stderr.
    api->SetVariable("debug_file", "/dev/null");
    // With no data in memory (size 0) the first argument is the data folder.
    if (api->Init(dataDir.c_str(), 0, languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr, nullptr, false,
                  &readDataFileOnce) != 0)
        throw VeskVisionError(VeskVisionError::recognizerUnavailable,
                              "Text recognition could not start for the languages " + languages + ".");
    // The page comes with dark text already; trying each line inverted only costs time.
    api->SetVariable("tessedit_do_invert", "0");
    return api;
}

} // namespace

namespace vesk::vision {

VeskTesseractEngineLease::VeskTesseractEngineLease(VeskTesseractEngineLease&& other) noexcept
    : slot_(other.slot_), api_(other.api_) {
    other.slot_ = 0;
    other.api_ = nullptr;
}

VeskTesseractEngineLease::~VeskTesseractEngineLease() {
    if (!slot_) return;
    Engines& all = engines();
    {
        std::lock_guard lock(all.mutex);
        if (auto it = all.find(slot_); it != all.slots.end()) {
            it->busy = false;
            it->lastUse = ++all.clock;
        }
        all.trim();
    }
    all.handedBack.notify_all();
}

VeskTesseractEngineLease leaseTesseractEngine(const std::string& dataDir, const std::string& languages,
                                              int maxEngines) {
    Engines& all = engines();
    const std::string key = dataDir + "|" + languages;
    std::unique_lock lock(all.mutex);
    for (;;) {
        int count = 0;
        for (auto& slot : all.slots) {
            if (slot.key != key) continue;
            ++count;
            if (!slot.busy) {
                slot.busy = true;
                return VeskTesseractEngineLease(slot.id, slot.api.get());
            }
        }
        if (count < std::max(1, maxEngines)) break;
        all.handedBack.wait(lock);
    }
    // A new one: hold a busy slot while starting, so others of the set count it.
    const std::uint64_t id = all.nextId++;
    all.slots.push_back({id, key, nullptr, true, 0});
    lock.unlock();
    std::unique_ptr<tesseract::TessBaseAPI> api;
    try {
        api = startEngine(dataDir, languages);
    } catch (...) {
        lock.lock();
        all.slots.erase(all.find(id));
        lock.unlock();
        all.handedBack.notify_all();
        throw;
    }
    lock.lock();
    auto slot = all.find(id);
    slot->api = std::move(api);
    return VeskTesseractEngineLease(id, slot->api.get());
}

} // namespace vesk::vision
