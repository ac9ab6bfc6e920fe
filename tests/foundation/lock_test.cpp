// Locks: guards that the holder may take again, that exclude other threads, and atomic counters.
#include <PavoCommon/foundation/LxLock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace VexoCommon;

TEST(Locks, GuardsTakeTheirLockAgainAndExcludeOtherThreads) {
    LxMutex nothing(static_cast<LxLock*>(nullptr));  // a guard without a lock neither blocks nor fails

    LxLock lock;
    std::promise<void> held;
    std::atomic<bool> entered{false};
    std::thread other;
    {
        LxMutex outer(lock);
        {
            LxMutex inner(lock);  // the holder may take its lock again
        }
        other = std::thread([&] {
            held.set_value();
            LxMutex guard(lock);
            entered = true;
        });
        held.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(entered) << "a second thread entered a held lock";
    }
    other.join();  // both guards have ended, so the other thread got the lock
    EXPECT_TRUE(entered);

    LxLock copy;
    copy = lock;  // assignment leaves both locks as they are
    LxMutex first(lock), second(copy);
}

TEST(Locks, InterlockedCountersAcrossThreads) {
    int value = 5;
    EXPECT_EQ(LxMutex::interlockedIncrement(value), 6);
    EXPECT_EQ(value, 6);
    value = 1;
    EXPECT_EQ(LxMutex::interlockedDecrement(value), 0);
    EXPECT_EQ(value, 0);

    constexpr int THREADS = 8, STEPS = 20000;
    int counter = 0;
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&counter, t] {
            for (int i = 0; i < STEPS; ++i)
                t % 2 ? LxMutex::interlockedDecrement(counter) : LxMutex::interlockedIncrement(counter);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 0);
}
