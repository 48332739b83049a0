// The context of the coin shop (view type ShopView), made with the place it was opened from.
//
// Contract: the view stack ignores every push of a ShopContext or of a class derived from
// it, so the shop never opens through the stack; screens may still push one from their coin
// buttons without effect.
#pragma once

#include "framework/ui/BaseContext.h"

// Where the shop was opened from.
enum class ShopFrom : int { gamepage = 0, homepage = 1, no_coin = 2, promotion = 3, other = 4 };

class ShopContext : public Orvo::BaseContext {
 public:
  explicit ShopContext(ShopFrom from) : Orvo::BaseContext(Orvo::UIType::ShopView), from(from) {}
  ShopFrom from;
};
