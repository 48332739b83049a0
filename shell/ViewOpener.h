// ViewOpener: opens a view by its row of the view-type table (Orvo::UIType), so a shell
// screen can open a view of a higher layer (the daily challenge, missions, honours, the slot
// machine, the unlock announcements, the shop) without naming its context class.
//
// Contract: Register(type, maker) installs (or replaces) the maker of the type's context;
// game/ registers the makers at start-up. Make(type, args) answers the maker's context, or
// null when the type has none (logged). Open(type, args) pushes that context on the view
// stack and answers whether there was one to push. The few arguments views are opened with
// travel in Args (a name, a number, a switch); a maker reads the ones its context takes.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/BaseContext.h"
#include "framework/ui/UIType.h"

namespace ViewOpener {

struct Args {
  std::string text;   // e.g. the game an unlock announces, the place the shop was opened from
  int number = 0;     // e.g. the section an unlock announces
  bool flag = false;  // e.g. a trial unlock
};

using Maker = std::function<Orvo::ContextPtr(const Args& args)>;

void Register(const Orvo::UIType* type, Maker maker);
Orvo::ContextPtr Make(const Orvo::UIType* type, const Args& args = {});
bool Open(const Orvo::UIType* type, const Args& args = {});

}  // namespace ViewOpener
