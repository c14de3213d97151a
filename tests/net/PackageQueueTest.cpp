/*
 * Runs the queue with one thread pushing and another draining, and checks that packages come out
 * in arrival order, that the count ends at zero and that clearing drops what waits.
 */
#include "net/PackageQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(PackageQueue, DrainKeepsArrivalOrderWhileAWorkerPushes) {
    PackageQueue queue;
    constexpr int kCount = 20000;
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) queue.Enqueue(Package(static_cast<std::int16_t>(i % 30000), {}));
    });
    int next = 0;
    // The spin limit turns a lost package into a failed count below instead of an endless loop.
    for (int spins = 0; next < kCount && spins < 50'000'000; ++spins) {
        // Packages pushed while a drain runs are taken by the same drain.
        while (auto package = queue.TryDequeue()) {
            ASSERT_EQ(package->GetCmd(), next % 30000);
            ++next;
        }
    }
    worker.join();
    EXPECT_EQ(next, kCount);
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_FALSE(queue.TryDequeue());
}

TEST(PackageQueue, ClearDropsWaitingPackages) {
    PackageQueue queue;
    queue.Enqueue(Package(1, {}));
    queue.Enqueue(Package(2, {}));
    EXPECT_EQ(queue.Count(), 2u);
    queue.Clear();
    EXPECT_FALSE(queue.TryDequeue());
}

}  // namespace
