// The gate through which other threads reach the UI thread (ui/dialogkit/ui_calls.h), on the
// backend this program is built with: calls run on the UI thread in posting order, a closed gate
// runs nothing more and keeps nobody waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/ui_calls.h"

namespace varnok::test {
namespace {

using dialogkit::UiCallGate;
using std::chrono::milliseconds;

// What the posted calls saw, written on the UI thread and read there.
struct Calls {
    std::vector<int> order;
    bool allOnUiThread = true;
    void Note(int index) {
        order.push_back(index);
        allOnUiThread = allOnUiThread && dialogkit::IsUiThread();
    }
};

TEST(UiCallGate, CallsFromAnyThreadRunOnTheUiThreadInPostingOrder) {
    UiCallGate gate;
    auto calls = std::make_shared<Calls>();
    ASSERT_TRUE(dialogkit::IsUiThread());
    std::thread([&] {
        EXPECT_FALSE(dialogkit::IsUiThread());
        for (int i = 0; i < 50; ++i) EXPECT_TRUE(gate.Post([calls, i] { calls->Note(i); }));
    }).join();
    for (int i = 50; i < 60; ++i) EXPECT_TRUE(gate.Post([calls, i] { calls->Note(i); }));
    ASSERT_TRUE(WaitUntil([&] { return calls->order.size() == 60; }));
    std::vector<int> expected;
    for (int i = 0; i < 60; ++i) expected.push_back(i);
    EXPECT_EQ(calls->order, expected);
    EXPECT_TRUE(calls->allOnUiThread);
}

TEST(UiCallGate, RunAndWaitReturnsOnceTheCallHasRun) {
    UiCallGate gate;
    // On the UI thread: at once, without serving events.
    bool ranHere = false;
    EXPECT_TRUE(gate.RunAndWait([&] { ranHere = true; }));
    EXPECT_TRUE(ranHere);

    // From another thread: the call has run on the UI thread when RunAndWait returns.
    std::atomic<bool> returned{false};
    auto ranOnUiThread = std::make_shared<bool>(false);
    bool result = false;
    std::thread caller([&] {
        result = gate.RunAndWait([ranOnUiThread] { *ranOnUiThread = dialogkit::IsUiThread(); });
        EXPECT_TRUE(*ranOnUiThread);  // ordered by the gate's wait
        returned = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
    caller.join();
    EXPECT_TRUE(result);
}

// A gate closed with calls queued and a caller waiting: nothing queued runs, the caller is released
// with false, and every later call is refused without running or waiting.
TEST(UiCallGate, AClosedGateRunsNothingMoreAndKeepsNobodyWaiting) {
    UiCallGate gate;
    auto ran = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(gate.Post([ran] { ++*ran; }));
    ASSERT_TRUE(gate.PostAfter(1, [ran] { ++*ran; }));
    std::atomic<bool> waiterStarted{false}, waiterDone{false};
    bool waiterResult = true;
    std::thread waiter([&] {
        waiterStarted = true;
        waiterResult = gate.RunAndWait([ran] { ++*ran; });
        waiterDone = true;
    });
    // The UI thread serves no events until the gate is closed, so the waiter's call cannot run
    // before; the pause lets the waiter reach its wait (had it not, it is refused: false too).
    while (!waiterStarted.load()) std::this_thread::yield();
    std::this_thread::sleep_for(milliseconds(50));
    gate.Close();
    ASSERT_TRUE(WaitUntil([&] { return waiterDone.load(); }, std::chrono::seconds(10)))
        << "a caller still waits on a closed gate";
    waiter.join();
    EXPECT_FALSE(waiterResult);
    EXPECT_TRUE(gate.IsClosed());

    EXPECT_FALSE(gate.Post([ran] { ++*ran; }));
    EXPECT_FALSE(gate.PostAfter(1, [ran] { ++*ran; }));
    EXPECT_FALSE(gate.RunAndWait([ran] { ++*ran; }));
    std::thread([&] { EXPECT_FALSE(gate.RunAndWait([ran] { ++*ran; })); }).join();
    WaitUntil([] { return false; }, milliseconds(200));  // whatever was queued has had its turn
    EXPECT_EQ(ran->load(), 0);
}

// A delayed call waits its time on the UI thread, and is dropped when the gate closes meanwhile.
TEST(UiCallGate, PostAfterRunsNoSoonerThanItsDelayAndNotAfterAClose) {
    const auto delay = milliseconds(300);
    UiCallGate gate;
    auto ranAt = std::make_shared<std::chrono::steady_clock::time_point>();
    auto ran = std::make_shared<bool>(false);
    const auto postedAt = std::chrono::steady_clock::now();
    std::thread([&] {
        EXPECT_TRUE(gate.PostAfter(static_cast<int>(delay.count()), [ran, ranAt] {
            *ranAt = std::chrono::steady_clock::now();
            *ran = dialogkit::IsUiThread();
        }));
    }).join();
    ASSERT_TRUE(WaitUntil([&] { return *ran; }));
    // A timer may fire a tick early on some systems; never a good part of its delay.
    EXPECT_GE(*ranAt - postedAt, delay - milliseconds(20));

    UiCallGate closing;
    auto dropped = std::make_shared<bool>(false);
    ASSERT_TRUE(closing.PostAfter(static_cast<int>(delay.count()), [dropped] { *dropped = true; }));
    WaitUntil([] { return false; }, milliseconds(50));  // the timer is started on the UI thread
    closing.Close();
    WaitUntil([] { return false; }, delay + milliseconds(200));
    EXPECT_FALSE(*dropped);
}

}  // namespace
}  // namespace varnok::test
