// The allocator settings of the application: threads share two arenas, and a
// user's malloc tunables are left alone.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Glimra/App/AllocatorSettings.hpp"

namespace {

// The arenas malloc_info reports (one <heap> each).
int arenaCount() {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = ::open_memstream(&text, &size);
    ::malloc_info(0, stream);
    std::fclose(stream);
    const std::string info(text, size);
    std::free(text);
    int count = 0;
    for (auto at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1)) ++count;
    return count;
}

} // namespace

TEST(AllocatorSettings, LeavesAUsersMallocTunablesAlone) {
    EXPECT_FALSE(AllocatorSettings::apply("glibc.malloc.arena_max=4"));
    EXPECT_FALSE(AllocatorSettings::apply("glibc.rtld.nns=2:glibc.malloc.mmap_threshold=65536"));
}

TEST(AllocatorSettings, ThreadsShareTwoArenas) {
    ASSERT_TRUE(AllocatorSettings::apply("glibc.rtld.nns=2"));
    const int arenasBefore = arenaCount();
    constexpr int kThreads = 8;
    // Each thread alive at once would otherwise make an arena of its own.
    std::barrier allAllocated(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            void* block = std::malloc(4096);
            *static_cast<volatile char*>(block) = 1;
            allAllocated.arrive_and_wait();
            std::free(block);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_LE(arenaCount(), std::max(arenasBefore, AllocatorSettings::kArenas));
}
