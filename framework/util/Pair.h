// Pair<T1,T2>: an ordered pair, equal when both members are equal in order.
// SinglePair<T1,T2>: an unordered pair, equal also when the members match crosswise.
// Both print as "{t1}-{t2}".
#pragma once

#include <string>

#include "framework/util/FormatArg.h"
#include "framework/util/GameUtil.h"

template <class T1, class T2>
class Pair {
 public:
  T1 t1{};
  T2 t2{};
  Pair() = default;
  Pair(T1 a, T2 b) : t1(std::move(a)), t2(std::move(b)) {}
  virtual ~Pair() = default;
  virtual bool Equals(const Pair& o) const { return t1 == o.t1 && t2 == o.t2; }
  bool operator==(const Pair& o) const { return Equals(o); }
  std::string ToString() const { return GameUtil::Format("{0}-{1}", t1, t2); }
};

template <class T1, class T2>
class SinglePair : public Pair<T1, T2> {
 public:
  SinglePair() = default;
  SinglePair(T1 a, T2 b) : Pair<T1, T2>(std::move(a), std::move(b)) {}
  bool Equals(const Pair<T1, T2>& o) const override {
    if (this->t1 == o.t1 && this->t2 == o.t2) return true;
    if constexpr (requires(const T1& a, const T2& b) { a == b; }) return this->t1 == o.t2 && this->t2 == o.t1;
    return false;
  }
  bool Equals(const SinglePair* o) const { return o != nullptr && Equals(*o); }
  bool operator==(const SinglePair& o) const { return Equals(o); }
};
