#include "ui/threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Several starters at once, each starting one thread at a time and waiting for its
// work: a thread that ends without running its work shows as a wait that never
// ends. The loss came once in a few thousand starts, more often under contention.
TEST(StartDetachedThread, EveryThreadStartedRunsItsWorkOnce) {
    constexpr int kStarters = 4;
    constexpr int kEach = 1000;
    struct Starter {
        std::mutex mutex;
        std::condition_variable ran;
        int runs = 0;
        std::string failure;
    };
    std::vector<Starter> starters(kStarters);
    std::vector<std::thread> threads;
    for (Starter& s : starters) {
        threads.emplace_back([&s] {
            for (int i = 0; i < kEach; ++i) {
                if (!ui::StartDetachedThread([&s] {
                        std::lock_guard lock(s.mutex);
                        ++s.runs;
                        s.ran.notify_all();
                    })) {
                    s.failure = "start " + std::to_string(i) + " got no thread";
                    return;
                }
                std::unique_lock lock(s.mutex);
                // Generous: a thread that runs its work does so in milliseconds.
                if (!s.ran.wait_for(lock, 20s, [&] { return s.runs > i; })) {
                    s.failure = "the work of start " + std::to_string(i) + " never ran";
                    return;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (Starter& s : starters) EXPECT_EQ(s.failure, "");
}

}  // namespace
