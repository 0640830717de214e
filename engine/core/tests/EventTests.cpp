/*
 * Tests of what Event promises when its list of handlers changes, above all while a Raise is
 * running. Handlers add, remove or clear from inside a call, and counters or recorded values then
 * show which of them ran. The rest covers the ways to unsubscribe: by handle, by object and
 * method, and by a ScopedConnection leaving its scope.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Event;
using Engine::EventHandle;

namespace {

// OnOther stores the negated value, so the recorded numbers tell which of the two methods was
// called.
struct Listener {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    void OnOther(int v) { got.push_back(-v); }
};

} // namespace

TEST(Event, HandlersRunInSubscriptionOrder)
{
    Event<int> event;
    std::string order;
    event.Add([&](int) { order += "a"; });
    event.Add([&](int) { order += "b"; });
    event.Raise(1);
    EXPECT_EQ(order, "ab");
}

TEST(Event, HandlerAddedDuringRaiseRunsFromTheNextRaise)
{
    Event<> event;
    int late = 0;
    event.Add([&] { event.Add([&] { ++late; }); });
    event.Raise();
    EXPECT_EQ(late, 0);
    // The first handler adds yet another one in this Raise, but that one waits too, so late is 1
    // and not 2.
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, HandlerRemovedBeforeItsTurnDoesNotRun)
{
    Event<> event;
    int second = 0;
    // Declared before the first handler, which captures it by reference and so sees the handle
    // assigned after it was added.
    EventHandle secondHandle;
    event.Add([&] { event.Remove(secondHandle); });
    secondHandle = event.Add([&] { ++second; });
    event.Raise();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, HandlerMayRemoveItselfAndRaiseAgain)
{
    Event<> event;
    int calls = 0;
    EventHandle self;
    // Captured by reference because the handle exists only once Add has returned.
    self = event.Add([&] {
        ++calls;
        event.Remove(self);
        event.Raise();  // re-entry: self is already gone
    });
    event.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.Empty());
}

TEST(Event, RemoveByObjectAndMethodFindsThatPairOnly)
{
    Event<int> event;
    Listener a, b;
    event.Add(&a, &Listener::OnValue);
    event.Add(&a, &Listener::OnOther);
    event.Add(&b, &Listener::OnValue);
    EXPECT_TRUE(event.Remove(&a, &Listener::OnValue));
    // The pair is already gone, so a second removal reports false.
    EXPECT_FALSE(event.Remove(&a, &Listener::OnValue));
    event.Raise(3);
    // The object's other method stays subscribed and turns 3 into -3.
    EXPECT_EQ(a.got, std::vector<int>{-3});
    EXPECT_EQ(b.got, std::vector<int>{3});
    EXPECT_TRUE(event.Contains(&b, &Listener::OnValue));
    EXPECT_FALSE(event.Contains(&a, &Listener::OnValue));
}

TEST(Event, RemovingAStaleHandleDoesNothing)
{
    Event<> event;
    EventHandle h = event.Add([] {});
    EXPECT_TRUE(event.Remove(h));
    EXPECT_FALSE(event.Remove(h));
    // A default handle stands for no subscription.
    EXPECT_FALSE(event.Remove(EventHandle{}));
}

TEST(Event, ScopedConnectionEndsWithItsOwnerAndOutlivesTheEvent)
{
    int calls = 0;
    // Lives in the outer scope, so it is still there after the event has been destroyed.
    Engine::ScopedConnection outlives;
    {
        Event<> event;
        {
            Engine::ScopedConnection c = event.Connect([&] { ++calls; });
            event.Raise();
        }
        // The inner connection has left its scope, so this Raise must not count.
        event.Raise();
        EXPECT_EQ(calls, 1);
        outlives = event.Connect([] {});
    }
    outlives.Disconnect();  // the event is gone: harmless
    EXPECT_FALSE(outlives.Connected());
}

TEST(Event, ClearDuringRaiseStopsTheRest)
{
    Event<> event;
    int after = 0;
    event.Add([&] { event.Clear(); });
    event.Add([&] { ++after; });
    event.Raise();
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(event.Empty());
}
