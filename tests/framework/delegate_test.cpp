// Multicast delegates: call order, identity, and changes made by handlers during a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Delegate.h"

namespace {

using Orvo::Delegate;
using Orvo::MulticastDelegate;

TEST(MulticastDelegateTest, AHandlerRemovedDuringACallIsNotCalledInThatCall) {
  MulticastDelegate<void(int)> event;
  std::vector<std::string> calls;
  int owner = 0;
  // Created before the first handler so that handler can capture it and pass it to Remove. Its
  // identity is the owner's address plus the number 2.
  const auto second = Delegate<void(int)>::Keyed(&owner, 2, [&](int) { calls.push_back("second"); });
  // The first handler takes the second one out, as a handler destroying another's owner does.
  event.Add(Delegate<void(int)>::Keyed(&owner, 1, [&](int) {
    calls.push_back("first");
    event.Remove(second);
  }));
  event.Add(second);
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(MulticastDelegateTest, AHandlerAddedDuringACallRunsFromTheNextCall) {
  MulticastDelegate<void()> event;
  int added = 0, calls = 0;
  Delegate<void()> late([&] { ++added; });
  event.Add(Delegate<void()>([&] {
    ++calls;
    // Without this check the second Invoke would add the handler again.
    if (!event.Contains(late)) event.Add(late);
  }));
  event.Invoke();
  EXPECT_EQ(added, 0);
  event.Invoke();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(added, 1);
}

TEST(MulticastDelegateTest, IdentityFindsBoundAndKeyedHandlersAndCopiesOfPlainOnes) {
  struct Target {
    int n = 0;
    void Hit(int v) { n += v; }
  } t;
  MulticastDelegate<void(int)> event;
  event += Delegate<void(int)>::Bind(&t, &Target::Hit);
  event += Delegate<void(int)>::Bind(&t, &Target::Hit);
  Delegate<void(int)> plain([](int) {});
  event += plain;
  EXPECT_TRUE(event.Contains(Delegate<void(int)>::Bind(&t, &Target::Hit)));
  // A new delegate made from a lambda that looks the same does not match; a plain handler is found
  // only through a copy of the stored one.
  EXPECT_FALSE(event.Contains(Delegate<void(int)>([](int) {})));
  event.Invoke(2);
  // The same method is bound twice and both entries run, so 2 is added twice.
  EXPECT_EQ(t.n, 4);
  // Removes one of the two equal entries. With the plain handler gone as well, one remains, and
  // Invoke(1) takes the total from 4 to 5.
  event -= Delegate<void(int)>::Bind(&t, &Target::Hit);
  event -= plain;
  EXPECT_EQ(event.size(), 1u);
  event.Invoke(1);
  EXPECT_EQ(t.n, 5);
}

}  // namespace
