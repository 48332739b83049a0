/*
 * Turns a queue of raw input events into state that stays fixed for a frame. The Feed functions
 * only append to the queue; BeginFrame clears the one-frame flags, path and text, then applies
 * events in order until the queue ends or a further press must wait. The held flags carry over
 * between frames and decide whether a press or release counts as a change. Key names are looked up
 * in a table indexed by the Key value.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace engine {

namespace {
// Entries must follow the order of the Key enum, since both lookups convert between index and Key
// by a cast. A key added to the enum needs its name at the same position; a missing entry at the
// end would leave a null pointer that KeyFromName compares against.
constexpr std::array<const char*, static_cast<int>(Key::Count)> kNames = {
    "unknown", "escape", "return", "space", "backspace", "tab", "left", "right", "up", "down",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "left ctrl", "left alt"};
}

// Lowercases the name and maps the aliases "esc", "back" and "enter" before a linear search; an
// unmatched name gives Key::Unknown.
Key KeyFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "esc" || lower == "back") lower = "escape";
  if (lower == "enter") lower = "return";
  for (size_t i = 0; i < kNames.size(); ++i)
    if (lower == kNames[i]) return static_cast<Key>(i);
  return Key::Unknown;
}

const char* KeyName(Key k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(Key::Count) ? kNames[i] : "unknown";
}

void Input::FeedPointerMove(Vec2 p) { queue_.push_back({Event::Move, p, Key::Unknown, {}}); }
void Input::FeedPointerDown(Vec2 p, int button) { queue_.push_back({Event::Down, p, Key::Unknown, {}, button}); }
void Input::FeedPointerUp(Vec2 p, int button) { queue_.push_back({Event::Up, p, Key::Unknown, {}, button}); }
void Input::FeedKeyDown(Key k) { queue_.push_back({Event::KeyDown, {}, k, {}}); }
void Input::FeedKeyUp(Key k) { queue_.push_back({Event::KeyUp, {}, k, {}}); }
void Input::FeedText(std::string utf8) { queue_.push_back({Event::Text, {}, Key::Unknown, std::move(utf8)}); }

// The three key getters index their arrays directly, so k must be a real key below Key::Count.
bool Input::GetKeyDown(Key k) { return keysDown_[static_cast<int>(k)]; }
bool Input::GetKey(Key k) { return keysHeld_[static_cast<int>(k)]; }
bool Input::GetKeyUp(Key k) { return keysUp_[static_cast<int>(k)]; }

// Must run once per frame before anything polls input, because it discards the previous frame's
// down and up flags.
void Input::BeginFrame() {
  std::memset(keysDown_, 0, sizeof keysDown_);
  std::memset(keysUp_, 0, sizeof keysUp_);
  pointerDownThisFrame_ = pointerUpThisFrame_ = false;
  secondaryDownThisFrame_ = secondaryUpThisFrame_ = false;
  pointerPath_.clear();
  typedText_.clear();
  // A press and a release in the same frame both count; a second press waits for the next
  // frame so that every press gets its own down/up pair.
  size_t consumed = 0;
  for (; consumed < queue_.size(); ++consumed) {
    Event& e = queue_[consumed];
    int ki = static_cast<int>(e.key);
    // Either button's press or release already seen this frame holds back the next press. For
    // Down, Up, Down the first two are applied now and the third next frame. Events queued behind
    // it wait too, keys and text included, which keeps the overall order.
    if (e.kind == Event::Down && (pointerDownThisFrame_ || pointerUpThisFrame_ || secondaryDownThisFrame_ || secondaryUpThisFrame_))
      break;
    switch (e.kind) {
      case Event::Move: pointerPos_ = e.pos; pointerPath_.push_back(e.pos); break;
      case Event::Down:
        pointerPos_ = e.pos;
        pointerPath_.push_back(e.pos);
        pointerButton_ = e.button;
        (e.button == 1 ? secondaryHeld_ : pointerHeld_) = true;
        (e.button == 1 ? secondaryDownThisFrame_ : pointerDownThisFrame_) = true;
        break;
      case Event::Up:
        pointerPos_ = e.pos;
        pointerPath_.push_back(e.pos);
        if (e.button == 1) {
          // A release without a matching press still moves the pointer but raises no up flag.
          if (secondaryHeld_) secondaryUpThisFrame_ = true;
          secondaryHeld_ = false;
        } else {
          if (pointerHeld_) pointerUpThisFrame_ = true;
          pointerHeld_ = false;
        }
        break;
      case Event::KeyDown:
        // A repeated KeyDown for a key already held raises no new down flag. A press and release
        // in one frame set both flags and leave the key not held.
        if (!keysHeld_[ki]) keysDown_[ki] = true;
        keysHeld_[ki] = true;
        break;
      case Event::KeyUp:
        if (keysHeld_[ki]) keysUp_[ki] = true;
        keysHeld_[ki] = false;
        break;
      case Event::Text: typedText_ += e.text; break;
    }
  }
  // Drops only the applied events, so a held-back press is the first one handled next frame.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(consumed));
}

// Also drops events not yet applied. The pointer position and the multi-touch setting are kept.
void Input::Reset() {
  queue_.clear();
  std::memset(keysHeld_, 0, sizeof keysHeld_);
  std::memset(keysDown_, 0, sizeof keysDown_);
  std::memset(keysUp_, 0, sizeof keysUp_);
  pointerHeld_ = pointerDownThisFrame_ = pointerUpThisFrame_ = false;
  secondaryHeld_ = secondaryDownThisFrame_ = secondaryUpThisFrame_ = false;
  pointerButton_ = 0;
  pointerPath_.clear();
  typedText_.clear();
}

}  // namespace engine
