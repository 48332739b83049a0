#include "services/ads/Message.h"

std::map<MsgType, std::vector<Message::Entry>>& Message::Table() {
  static std::map<MsgType, std::vector<Entry>> table;
  return table;
}

int Message::AddListener(MsgType type, Handler handler) {
  if (!handler) return 0;
  const int id = nextId_++;
  Table()[type].push_back({id, std::move(handler)});
  return id;
}

void Message::RemoveListener(MsgType type, int id) {
  auto it = Table().find(type);
  if (it == Table().end()) return;
  auto& list = it->second;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) {
      list.erase(list.begin() + static_cast<long>(i));
      return;
    }
}

void Message::Send(MsgType type, const std::any& arg) {
  auto it = Table().find(type);
  if (it == Table().end()) return;
  const auto snapshot = it->second;
  for (const Entry& e : snapshot) e.fn(arg);
}

size_t Message::ListenerCount(MsgType type) {
  auto it = Table().find(type);
  return it == Table().end() ? 0 : it->second.size();
}
