#include "services/ads/Message.h"

namespace {
// The key of handlers added as plain callables: one address, the id as the tag.
const char kIdKey = 0;
}  // namespace

std::map<MsgType, std::vector<Message::Handler>>& Message::Table() {
  static std::map<MsgType, std::vector<Handler>> table;
  return table;
}

bool Message::Holds(MsgType type, const Handler& handler) {
  auto it = Table().find(type);
  if (it == Table().end()) return false;
  for (const Handler& h : it->second)
    if (h == handler) return true;
  return false;
}

void Message::AddListener(MsgType type, const Handler& handler) {
  if (!handler) return;
  Table()[type].push_back(handler);
}

void Message::RemoveListener(MsgType type, const Handler& handler) {
  auto it = Table().find(type);
  if (it == Table().end()) return;
  auto& list = it->second;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i] == handler) {
      list.erase(list.begin() + static_cast<long>(i));
      break;
    }
  if (list.empty()) Table().erase(it);
}

int Message::AddCallable(MsgType type, std::function<void(const std::any&)> handler) {
  if (!handler) return 0;
  const int id = nextId_++;
  AddListener(type, Handler::Keyed(&kIdKey, id, std::move(handler)));
  return id;
}

void Message::RemoveListener(MsgType type, int id) {
  if (id == 0) return;
  RemoveListener(type, Handler::Keyed(&kIdKey, id, [](const std::any&) {}));
}

void Message::Send(MsgType type, const std::any& arg) {
  auto it = Table().find(type);
  if (it == Table().end()) return;
  // Over a copy: a handler may add or remove handlers (even the key's last one) while it
  // runs; one removed meanwhile is skipped.
  const std::vector<Handler> snapshot = it->second;
  for (const Handler& h : snapshot)
    if (Holds(type, h)) h(arg);
}

size_t Message::ListenerCount(MsgType type) {
  auto it = Table().find(type);
  return it == Table().end() ? 0 : it->second.size();
}
