#pragma once
// How the C library's allocator serves the desktop application, set once in
// main before any thread starts. Screen-sized pictures (8 MB at 1920 × 1080)
// pass through the capture, render, clipboard and video threads; by default
// glibc gives each thread an arena of its own (up to eight per core), and
// what a thread frees stays in its arena as pages the process keeps. Two
// arenas shared by all threads keep fewer such pages; the idle trim
// (IdleMemoryTrim) hands back what is free in them. A user's GLIBC_TUNABLES
// for malloc wins.
//
// The mmap threshold stays dynamic: fixed below a picture's size, every
// picture is a new mapping whose pages fault in again on first touch, which
// made a capture's clipboard stage a hundred times slower on this machine.

class AllocatorSettings {
public:
    static constexpr int kArenas = 2;

    // Applies the settings unless `glibcTunables` (the environment's
    // GLIBC_TUNABLES, may be null) sets malloc's own; whether it applied them.
    static bool apply(const char* glibcTunables);
};
