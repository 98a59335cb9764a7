/*
 * Converts the two snapshot records to and from keyed JSON and supplies the freshness and addition
 * helpers that the sibling records share. Encoding starts from an empty object and passes
 * floating-point readings through a finite check, so a bad number stops the write. Decoding fills
 * an existing record member by member, and the status hands its optional nested progress to the
 * progress coder. Freshness joins two tests: the age of the timestamp, then a probe of the sending
 * process. No state is kept between calls.
 */
#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <limits>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;

namespace vesk::suite {

// Asks the kernel whether some process currently holds this id. It can't tell whether that is the
// process which wrote the record, since ids are reused, so isFresh pairs it with an age limit.
bool isPIDAlive(std::int64_t pid) {
    // The range is checked before the cast because kill gives zero and negative ids a group
    // meaning: 0 would probe our own process group and report success. The upper bound stops
    // narrowing from turning a large value into another id; with a 32-bit pid_t, 4294967297 would
    // become 1.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    if (kill(static_cast<pid_t>(pid), 0) == 0) return true;
    // EPERM means the process exists but we may not signal it, as with one run by another user, so
    // it counts as alive. Other errors, such as ESRCH for no such process, count as dead. errno
    // must be read before another call can change it.
    return errno == EPERM;
}

// The cheap age test runs first, so a stale record costs no system call.
bool isFresh(double timestamp, std::int64_t senderPID, double now, double maxAgeSeconds) {
    // The distance is taken in both directions, so a stamp ahead of our clock is accepted within
    // the same limit. With now 100 and a limit of 5, stamps from 95 to 105 pass and 106 fails.
    const double age = std::fabs(timestamp - now);
    // Written as a negated <= because a comparison with NaN is false: a NaN stamp, clock or limit
    // ends here, whereas age > maxAgeSeconds would let it through.
    if (!(age <= maxAgeSeconds)) return false;
    return isPIDAlive(senderPID);
}

// Signed overflow is undefined in C++, so the builtin does the addition and reports whether the
// result fitted.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs two operands of the same sign, so the sign of a alone picks the limit. The
    // maximum plus 1 stays at the maximum, and the minimum plus -1 stays at the minimum.
    return a > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace vesk::suite

using namespace vesk::suite::coding;

// Builds a progress record from loose values, adjusting just the step total and the fraction.
// stepIndex and the byte counts are stored as given, so a caller can't rely on stepIndex being
// below totalSteps.
UmbervaleOffloadLiveProgress
UmbervaleOffloadLiveProgress::make(double timestamp, bool isRunning, bool isCompletedSummary, std::int64_t stepIndex,
                                   std::int64_t totalSteps, double fractionCompleted, std::string phaseTitleEN,
                                   std::string phaseTitleTR, std::string detailEN, std::string detailTR,
                                   std::int64_t allocatedBytes, std::int64_t targetBytes,
                                   std::vector<std::string> frozenAppNames, std::string livePressure) {
    UmbervaleOffloadLiveProgress p;
    p.timestamp = timestamp;
    p.isRunning = isRunning;
    p.isCompletedSummary = isCompletedSummary;
    p.stepIndex = stepIndex;
    // A total of at least 1 lets a reader divide by it; 0 and -3 both become 1.
    p.totalSteps = std::max<std::int64_t>(totalSteps, 1);
    // NaN needs its own branch because std::clamp would return it unchanged, and encoding would
    // then throw. Infinities do clamp: 1.7 and +infinity give 1, -0.2 gives 0.
    p.fractionCompleted = std::isnan(fractionCompleted) ? 0 : std::clamp(fractionCompleted, 0.0, 1.0);
    p.phaseTitleEN = std::move(phaseTitleEN);
    p.phaseTitleTR = std::move(phaseTitleTR);
    p.detailEN = std::move(detailEN);
    p.detailTR = std::move(detailTR);
    p.allocatedBytes = allocatedBytes;
    p.targetBytes = targetBytes;
    p.frozenAppNames = std::move(frozenAppNames);
    p.livePressure = std::move(livePressure);
    return p;
}

void to_json(platform::JSON& j, const UmbervaleOffloadLiveProgress& v) {
    // Replaces whatever j held, so no members of an earlier value survive. If a later line throws,
    // j is left partly filled.
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["isRunning"] = v.isRunning;
    j["isCompletedSummary"] = v.isCompletedSummary;
    j["stepIndex"] = v.stepIndex;
    j["totalSteps"] = v.totalSteps;
    j["fractionCompleted"] = finite(v.fractionCompleted, "fractionCompleted");
    j["phaseTitleEN"] = v.phaseTitleEN;
    j["phaseTitleTR"] = v.phaseTitleTR;
    j["detailEN"] = v.detailEN;
    j["detailTR"] = v.detailTR;
    j["allocatedBytes"] = v.allocatedBytes;
    j["targetBytes"] = v.targetBytes;
    j["frozenAppNames"] = v.frozenAppNames;
    j["livePressure"] = v.livePressure;
}

// Reads straight into the fields without going through make, so a stored fraction of 1.5 or a
// total of 0 arrives as it was written. A throw midway leaves the earlier fields already
// overwritten; discard v on failure.
void from_json(const platform::JSON& j, UmbervaleOffloadLiveProgress& v) {
    if (!j.is_object()) throw platform::JSONError("offload progress: not an object");
    v.timestamp = readTimestamp(j, "timestamp");
    v.isRunning = json::required<bool>(j, "isRunning");
    v.isCompletedSummary = json::required<bool>(j, "isCompletedSummary");
    v.stepIndex = json::required<std::int64_t>(j, "stepIndex");
    v.totalSteps = json::required<std::int64_t>(j, "totalSteps");
    v.fractionCompleted = json::required<double>(j, "fractionCompleted");
    v.phaseTitleEN = json::required<std::string>(j, "phaseTitleEN");
    v.phaseTitleTR = json::required<std::string>(j, "phaseTitleTR");
    v.detailEN = json::required<std::string>(j, "detailEN");
    v.detailTR = json::required<std::string>(j, "detailTR");
    v.allocatedBytes = json::required<std::int64_t>(j, "allocatedBytes");
    v.targetBytes = json::required<std::int64_t>(j, "targetBytes");
    v.frozenAppNames = readStrings(j, "frozenAppNames");
    v.livePressure = json::required<std::string>(j, "livePressure");
}

void to_json(platform::JSON& j, const UmbervaleLiveStatus& v) {
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["physicalTotalBytes"] = v.physicalTotalBytes;
    j["physicalUsedBytes"] = v.physicalUsedBytes;
    j["compressedBytes"] = v.compressedBytes;
    j["usedPercent"] = finite(v.usedPercent, "usedPercent");
    j["swapTotalBytes"] = v.swapTotalBytes;
    j["swapUsedBytes"] = v.swapUsedBytes;
    j["swapFileCount"] = v.swapFileCount;
    j["swapEncrypted"] = v.swapEncrypted;
    j["pressureLevel"] = v.pressureLevel;
    j["healthScore"] = v.healthScore;
    j["activeDiskPoolCount"] = v.activeDiskPoolCount;
    j["diskPoolVirtualBytes"] = v.diskPoolVirtualBytes;
    j["diskPoolActualDiskBytes"] = v.diskPoolActualDiskBytes;
    j["diskPoolNames"] = v.diskPoolNames;
    j["mountedSparseDiskCount"] = v.mountedSparseDiskCount;
    j["sparseDiskVirtualBytes"] = v.sparseDiskVirtualBytes;
    j["sparseDiskActualBytes"] = v.sparseDiskActualBytes;
    j["sparseDiskNames"] = v.sparseDiskNames;
    j["mountedRAMDiskCount"] = v.mountedRAMDiskCount;
    j["ramDiskTotalBytes"] = v.ramDiskTotalBytes;
    j["ramDiskNames"] = v.ramDiskNames;
    j["frozenAppCount"] = v.frozenAppCount;
    j["frozenPIDs"] = v.frozenPIDs;
    j["reclaimedFromFrozenBytes"] = v.reclaimedFromFrozenBytes;
    // The key is left out when no progress is held, which matches the optional read in the decoder
    // below.
    if (v.offloadProgress) j["offloadProgress"] = *v.offloadProgress;
}

// Each member is required except offloadProgress. The keys must match those of to_json exactly, so
// a renamed or added required member makes records from older senders fail to decode.
void from_json(const platform::JSON& j, UmbervaleLiveStatus& v) {
    if (!j.is_object()) throw platform::JSONError("status: not an object");
    v.timestamp = readTimestamp(j, "timestamp");
    v.senderPID = json::required<int>(j, "senderPID");
    v.physicalTotalBytes = json::required<std::int64_t>(j, "physicalTotalBytes");
    v.physicalUsedBytes = json::required<std::int64_t>(j, "physicalUsedBytes");
    v.compressedBytes = json::required<std::int64_t>(j, "compressedBytes");
    v.usedPercent = json::required<double>(j, "usedPercent");
    v.swapTotalBytes = json::required<std::int64_t>(j, "swapTotalBytes");
    v.swapUsedBytes = json::required<std::int64_t>(j, "swapUsedBytes");
    v.swapFileCount = json::required<std::int64_t>(j, "swapFileCount");
    v.swapEncrypted = json::required<bool>(j, "swapEncrypted");
    v.pressureLevel = json::required<std::string>(j, "pressureLevel");
    v.healthScore = json::required<std::int64_t>(j, "healthScore");
    v.activeDiskPoolCount = json::required<std::int64_t>(j, "activeDiskPoolCount");
    v.diskPoolVirtualBytes = json::required<std::int64_t>(j, "diskPoolVirtualBytes");
    v.diskPoolActualDiskBytes = json::required<std::int64_t>(j, "diskPoolActualDiskBytes");
    v.diskPoolNames = readStrings(j, "diskPoolNames");
    v.mountedSparseDiskCount = json::required<std::int64_t>(j, "mountedSparseDiskCount");
    v.sparseDiskVirtualBytes = json::required<std::int64_t>(j, "sparseDiskVirtualBytes");
    v.sparseDiskActualBytes = json::required<std::int64_t>(j, "sparseDiskActualBytes");
    v.sparseDiskNames = readStrings(j, "sparseDiskNames");
    v.mountedRAMDiskCount = json::required<std::int64_t>(j, "mountedRAMDiskCount");
    v.ramDiskTotalBytes = json::required<std::int64_t>(j, "ramDiskTotalBytes");
    v.ramDiskNames = readStrings(j, "ramDiskNames");
    v.frozenAppCount = json::required<std::int64_t>(j, "frozenAppCount");
    v.frozenPIDs = readInt32s(j, "frozenPIDs");
    v.reclaimedFromFrozenBytes = json::required<std::int64_t>(j, "reclaimedFromFrozenBytes");
    // Assigned even when the member is absent, so progress left in a reused v is cleared.
    v.offloadProgress = json::optional<UmbervaleOffloadLiveProgress>(j, "offloadProgress");
}
