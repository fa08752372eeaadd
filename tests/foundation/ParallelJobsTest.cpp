#include "foundation/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
TEST(ParallelJobs, EveryJobRunsOnce)
{
    for (const int count : {0, 1, 7, 1000})
    {
        std::vector<std::atomic<int>> runs((size_t)count);
        Qorv::runJobsInParallel(count, [&](int i) { runs[(size_t)i].fetch_add(1); });
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(runs[(size_t)i].load(), 1) << count << " jobs, job " << i;
    }
}

TEST(ParallelJobs, JobsRunAtTheSameTime)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";

    // Two jobs that each wait for the other to start can only both finish when they run at once. The wait gives up
    // after a long while, so a serial run fails instead of hanging.
    std::atomic<int> started{0};
    std::atomic<int> metTheOther{0};
    Qorv::runJobsInParallel(2,
                            [&](int)
                            {
                                started.fetch_add(1);
                                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                                while (started.load() < 2 && std::chrono::steady_clock::now() < giveUp)
                                    std::this_thread::yield();
                                if (started.load() == 2)
                                    metTheOther.fetch_add(1);
                            });
    EXPECT_EQ(metTheOther.load(), 2);
}
} // namespace
