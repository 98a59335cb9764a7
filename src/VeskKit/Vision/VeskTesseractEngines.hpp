#pragma once
// The process's Tesseract engines: one per language set, started on first
// use and kept, so each set's trained data is loaded once per process. An
// engine reads one page at a time: a caller leases it, and a second caller
// of the same set waits until it is handed back. Any thread.

#include <cstdint>
#include <memory>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace vesk::vision {

class VeskTesseractEngineLease {
public:
    VeskTesseractEngineLease(VeskTesseractEngineLease&& other) noexcept;
    VeskTesseractEngineLease& operator=(VeskTesseractEngineLease&&) = delete;
    VeskTesseractEngineLease(const VeskTesseractEngineLease&) = delete;
    VeskTesseractEngineLease& operator=(const VeskTesseractEngineLease&) = delete;
    ~VeskTesseractEngineLease(); // hands the engine back

    tesseract::TessBaseAPI& api() const { return *api_; }

private:
    friend VeskTesseractEngineLease leaseTesseractEngine(const std::string&, const std::string&, int);
    VeskTesseractEngineLease(std::uint64_t slot, tesseract::TessBaseAPI* api) : slot_(slot), api_(api) {}
    std::uint64_t slot_ = 0;
    tesseract::TessBaseAPI* api_ = nullptr;
};

// An idle engine for `languages` ("eng+tur", the recogniser's order) from
// `dataDir`; a new one is started while the set has fewer than `maxEngines`,
// otherwise the call blocks until one is handed back. Throws VeskVisionError
// (recognizerUnavailable) when it cannot start. A thread must not wait for
// a lease while it holds one of the same set.
VeskTesseractEngineLease leaseTesseractEngine(const std::string& dataDir, const std::string& languages,
                                              int maxEngines = 1);

} // namespace vesk::vision
