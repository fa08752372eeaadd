#pragma once

#include <functional>

namespace Qorv
{
// Runs job(0) to job(count - 1) on the machine's cores, the calling thread among them, and returns when every job
// has finished. Jobs run in no particular order and must not throw (a job's exception ends the program). Without
// threads to spare, or when the system refuses another thread, the calling thread does the rest itself. Not for the
// audio thread: it starts threads.
void runJobsInParallel(int count, const std::function<void(int)>& job);
} // namespace Qorv
