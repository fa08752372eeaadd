/*
 * Threads share job indices through one atomic counter. Each thread, the caller included, claims
 * the next index until count is reached, so faster threads take more jobs.
 */
#include "foundation/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace Qorv
{
void runJobsInParallel(int count, const std::function<void(int)>& job)
{
    if (count <= 0)
        return;

    std::atomic<int> next{0};
    const auto work = [&]
    {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            job(i);
    };

    // For example, count 3 on 8 cores gives 2 helpers. A hardware_concurrency of 0 counts as 1,
    // which gives no helpers.
    const int helpers = std::min(count, (int)std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    threads.reserve((size_t)std::max(0, helpers));
    for (int i = 0; i < helpers; ++i)
    {
        try
        {
            threads.emplace_back(work);
        }
        catch (const std::system_error&)
        {
            // Stops starting threads, and the caller's own work loop takes whatever indices
            // remain.
            break;
        }
    }
    work();
    for (auto& thread : threads)
        thread.join();
}
} // namespace Qorv
