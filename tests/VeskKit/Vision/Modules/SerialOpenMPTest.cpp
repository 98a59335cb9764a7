// The serial OpenMP entries (linked into this test as into the modules that
// load Tesseract), driven by regions the compiler lowers itself: the
// constructs the recogniser's library uses.

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct Record {
    std::vector<int> sections; // section numbers in the order they ran
    std::vector<int> visits;   // how often each loop index ran
    bool offThread = false;    // any work away from the calling thread
    bool notAlone = false;     // any region that saw a team of more than one
    int largestTeam = 0;
};

void note(Record& run, std::thread::id caller) {
    const int team = omp_get_num_threads();
#pragma omp critical
    {
        if (std::this_thread::get_id() != caller) run.offThread = true;
        if (team != 1 || omp_get_thread_num() != 0) run.notAlone = true;
        run.largestTeam = std::max(run.largestTeam, team);
    }
}

void loop(Record& run, std::thread::id caller, int count) {
    run.visits.assign(static_cast<std::size_t>(count), 0);
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < count; ++i) {
        note(run, caller);
#pragma omp atomic
        ++run.visits[static_cast<std::size_t>(i)];
    }
}

// The recognition backend's setting: no active parallel level.
class SerialOpenMP : public ::testing::Test {
protected:
    void SetUp() override {
        levels_ = omp_get_max_active_levels();
        omp_set_max_active_levels(0);
    }
    void TearDown() override { omp_set_max_active_levels(levels_); }

private:
    int levels_ = 0;
};

} // namespace

TEST_F(SerialOpenMP, RunsEverySectionOnceOnTheCallingThread) {
    Record run;
    const auto caller = std::this_thread::get_id();
#pragma omp parallel sections num_threads(3)
    {
#pragma omp section
        {
            note(run, caller);
            run.sections.push_back(1);
        }
#pragma omp section
        {
            note(run, caller);
            run.sections.push_back(2);
        }
#pragma omp section
        {
            note(run, caller);
            run.sections.push_back(3);
        }
    }
    EXPECT_EQ(run.sections, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(run.offThread);
    EXPECT_FALSE(run.notAlone);
}

TEST_F(SerialOpenMP, RunsEveryLoopIndexOnceWhateverTeamIsAskedFor) {
    for (const int count : {1, 7, 64, 1001}) {
        Record run;
        loop(run, std::this_thread::get_id(), count);
        EXPECT_EQ(run.visits, std::vector<int>(static_cast<std::size_t>(count), 1)) << count;
        EXPECT_FALSE(run.offThread) << count;
        EXPECT_FALSE(run.notAlone) << count;
    }
}

// A section opens regions of its own; the outer region's sections go on where they were.
TEST_F(SerialOpenMP, KeepsTheOuterSectionsAcrossNestedRegions) {
    Record outer, inner, innerLoop;
    const auto caller = std::this_thread::get_id();
#pragma omp parallel sections num_threads(2)
    {
#pragma omp section
        {
            outer.sections.push_back(1);
#pragma omp parallel sections num_threads(2)
            {
#pragma omp section
                inner.sections.push_back(1);
#pragma omp section
                {
                    inner.sections.push_back(2);
                    loop(innerLoop, caller, 10);
                }
            }
        }
#pragma omp section
        outer.sections.push_back(2);
    }
    EXPECT_EQ(outer.sections, (std::vector<int>{1, 2}));
    EXPECT_EQ(inner.sections, (std::vector<int>{1, 2}));
    EXPECT_EQ(innerLoop.visits, std::vector<int>(10, 1));
    EXPECT_FALSE(innerLoop.offThread);
}

// While parallel levels are allowed (another library of the module decoding
// a picture), regions get their team from the runtime as before.
TEST_F(SerialOpenMP, LeavesRegionsTheirTeamWhileParallelLevelsAreAllowed) {
    if (const char* limit = std::getenv("OMP_THREAD_LIMIT"); limit && std::atoi(limit) < 2)
        GTEST_SKIP() << "one thread allowed";
    omp_set_max_active_levels(1);
    Record run;
    loop(run, std::this_thread::get_id(), 1001);
    EXPECT_EQ(run.visits, std::vector<int>(1001, 1));
    EXPECT_EQ(run.largestTeam, 4);
    std::vector<int> sections;
#pragma omp parallel sections num_threads(2)
    {
#pragma omp section
        {
#pragma omp critical
            sections.push_back(1);
        }
#pragma omp section
        {
#pragma omp critical
            sections.push_back(2);
        }
    }
    std::sort(sections.begin(), sections.end());
    EXPECT_EQ(sections, (std::vector<int>{1, 2}));
}
