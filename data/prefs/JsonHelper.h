// JsonHelper: the one JSON form of stored records, and its cached reader.
//
// Contract of the form (writer and reader agree, so a stored text reads back into the same
// record):
// - A record declares its members, in declaration order, with a member template
//       template <class V> void JsonFields(V& v) { v.Field("Level", _level); ... }
//   v.Field(name, member) writes and reads a member; v.WriteOnly(name, value) is written but
//   ignored when read (derived values). Members are written in that order (ordered_json).
// - Numbers as numbers (floats in their shortest text), texts as strings, flags as true and
//   false, enumerations as their integer values (a member name is also accepted on reading),
//   dates as ISO 8601 round-trip text (DateTime::ToIsoString), optional and shared values
//   as null when empty. Maps are objects: an enumeration key is written as its member name
//   (EnumNames<K>), an integer key as decimal text, a text key as it is.
// - Reading fills the target in place: members missing from the text keep what the record's
//   constructor set, unknown members are ignored, nested records and shared records are
//   filled in place (a shared record is created when empty), lists are replaced, maps keep
//   their other keys. A record's OnDeserialized() runs after it was filled; an exception
//   escaping it is written to the engine's error log and the record keeps what it holds.
// - A text that is not JSON, or a value of the wrong JSON type, throws (nlohmann's
//   exceptions, all std::exception).
// - Output is compact (no blanks or line breaks); invalid UTF-8 in a text is replaced.
// DeserializeObject caches its results for the run per (text, type): the same text read
// twice gives the same shared object, including what holders changed in it since. The
// text "null" gives (and caches) null. The cache and DeserializeObject are main-thread only;
// Parse and DeserializeObjectAsync do not touch the cache.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/DateTime.h"
#include "framework/util/EnumNames.h"

using OJson = nlohmann::ordered_json;

namespace json_io {

class Writer;
class Reader;

template <class T>
concept Record = requires(T& t, Writer& w) { t.JsonFields(w); };

template <class T>
concept HasPostRead = requires(T& t) { t.OnDeserialized(); };

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T v, std::string_view s) {
  { EnumNames<T>::Name(v) } -> std::convertible_to<std::string>;
  { EnumNames<T>::Parse(s) } -> std::convertible_to<std::optional<T>>;
};

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_shared : std::false_type {};
template <class T>
struct is_shared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct is_map : std::false_type {};
template <class K, class V, class C, class A>
struct is_map<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct is_map<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// Writes the record's post-read failure to the engine's error log.
void ReportPostReadFailure(const char* typeName, const char* what);
// Shortest text of a float, read back as a double so the JSON text stays short ("0.1").
double ShortFloat(float f);
[[noreturn]] void Fail(const std::string& what);

template <class T>
OJson ToJson(const T& value);
template <class T>
void FromJson(const OJson& j, T& out);

class Writer {
 public:
  explicit Writer(OJson& out) : out_(out) {}
  template <class M>
  void Field(const char* name, const M& member) {
    out_[name] = ToJson(member);
  }
  template <class M>
  void WriteOnly(const char* name, const M& value) {
    out_[name] = ToJson(value);
  }

 private:
  OJson& out_;
};

class Reader {
 public:
  explicit Reader(const OJson& in) : in_(in) {}
  template <class M>
  void Field(const char* name, M& member) {
    auto it = in_.find(name);
    if (it != in_.end()) FromJson(*it, member);
  }
  template <class M>
  void WriteOnly(const char*, const M&) {}

 private:
  const OJson& in_;
};

template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (NamedEnum<K>) {
    return EnumNames<K>::Name(key);
  } else if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else {
    static_assert(std::is_integral_v<K>, "map keys are texts, integers or enumerations");
    return std::to_string(key);
  }
}

template <class I>
I IntegerFromText(const std::string& s) {
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(s, &used, 10);
  } catch (const std::exception&) {
    Fail("not an integer: \"" + s + "\"");
  }
  if (used != s.size()) Fail("not an integer: \"" + s + "\"");
  if constexpr (std::is_signed_v<I>) {
    if (v < static_cast<long long>(std::numeric_limits<I>::min()) || v > static_cast<long long>(std::numeric_limits<I>::max()))
      Fail("integer out of range: " + s);
  } else {
    if (v < 0 || static_cast<unsigned long long>(v) > std::numeric_limits<I>::max()) Fail("integer out of range: " + s);
  }
  return static_cast<I>(v);
}

template <class K>
K KeyFromText(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else if constexpr (std::is_enum_v<K>) {
    if constexpr (NamedEnum<K>) {
      if (auto v = EnumNames<K>::Parse(text)) return *v;
    }
    return static_cast<K>(IntegerFromText<std::underlying_type_t<K>>(text));
  } else {
    return IntegerFromText<K>(text);
  }
}

template <class I>
I IntegerFromJson(const OJson& j) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    if constexpr (std::is_signed_v<I>) {
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<I>::max()))
        Fail("integer out of range: " + j.dump());
      const int64_t v = j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>()) : j.get<int64_t>();
      if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) || v > static_cast<int64_t>(std::numeric_limits<I>::max()))
        Fail("integer out of range: " + j.dump());
      return static_cast<I>(v);
    } else {
      if (j.is_number_integer() && j.get<int64_t>() < 0) Fail("integer out of range: " + j.dump());
      const uint64_t v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) Fail("integer out of range: " + j.dump());
      return static_cast<I>(v);
    }
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<I>::min()) ||
        d > static_cast<double>(std::numeric_limits<I>::max()))
      Fail("not an integer: " + j.dump());
    return static_cast<I>(d);
  }
  if (j.is_string()) return IntegerFromText<I>(j.get<std::string>());
  Fail("expected an integer, got " + std::string(j.type_name()));
}

template <class T>
OJson ToJson(const T& value) {
  if constexpr (std::is_same_v<T, OJson>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return OJson(value);
  } else if constexpr (std::is_enum_v<T>) {
    return OJson(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    if (!std::isfinite(value)) return OJson(nullptr);
    return OJson(ShortFloat(value));
  } else if constexpr (std::is_arithmetic_v<T>) {
    if constexpr (std::is_floating_point_v<T>) {
      if (!std::isfinite(value)) return OJson(nullptr);
    }
    return OJson(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return OJson(value);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    return OJson(value.ToIsoString());
  } else if constexpr (is_optional<T>::value || is_shared<T>::value) {
    if (!value) return OJson(nullptr);
    return ToJson(*value);
  } else if constexpr (is_vector<T>::value) {
    OJson a = OJson::array();
    for (const auto& item : value) a.push_back(ToJson(item));
    return a;
  } else if constexpr (is_map<T>::value) {
    OJson o = OJson::object();
    for (const auto& [k, v] : value) o[KeyText(k)] = ToJson(v);
    return o;
  } else if constexpr (Record<T>) {
    OJson o = OJson::object();
    Writer w(o);
    const_cast<T&>(value).JsonFields(w);  // the writer only reads
    return o;
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

template <class T>
void FromJson(const OJson& j, T& out) {
  if constexpr (std::is_same_v<T, OJson>) {
    out = j;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number()) out = j.get<double>() != 0;
    else if (j.is_string() && (j.get<std::string>() == "true" || j.get<std::string>() == "True")) out = true;
    else if (j.is_string() && (j.get<std::string>() == "false" || j.get<std::string>() == "False")) out = false;
    else Fail("expected a flag, got " + std::string(j.type_name()));
  } else if constexpr (std::is_enum_v<T>) {
    if (j.is_string()) {
      out = KeyFromText<T>(j.get<std::string>());
    } else {
      out = static_cast<T>(IntegerFromJson<std::underlying_type_t<T>>(j));
    }
  } else if constexpr (std::is_integral_v<T>) {
    out = IntegerFromJson<T>(j);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number()) {
      out = static_cast<T>(j.get<double>());
    } else if (j.is_string()) {
      const std::string s = j.get<std::string>();
      size_t used = 0;
      double d = 0;
      try {
        d = std::stod(s, &used);
      } catch (const std::exception&) {
        Fail("not a number: \"" + s + "\"");
      }
      if (used != s.size()) Fail("not a number: \"" + s + "\"");
      out = static_cast<T>(d);
    } else {
      Fail("expected a number, got " + std::string(j.type_name()));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null()) out.clear();
    else if (j.is_string()) out = j.get<std::string>();
    else if (j.is_number() || j.is_boolean()) out = j.dump();
    else Fail("expected a text, got " + std::string(j.type_name()));
  } else if constexpr (std::is_same_v<T, DateTime>) {
    if (!j.is_string()) Fail("expected a date, got " + std::string(j.type_name()));
    auto d = DateTime::ParseIso(j.get<std::string>());
    if (!d) Fail("not a date: \"" + j.get<std::string>() + "\"");
    out = *d;
  } else if constexpr (is_optional<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      if (!out) out.emplace();
      FromJson(j, *out);
    }
  } else if constexpr (is_shared<T>::value) {
    using E = typename T::element_type;
    if (j.is_null()) {
      out.reset();
    } else {
      if (!out) out = std::make_shared<E>();
      FromJson(j, *out);
    }
  } else if constexpr (is_vector<T>::value) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_array()) Fail("expected a list, got " + std::string(j.type_name()));
    T items;
    items.reserve(j.size());
    for (const auto& e : j) {
      typename T::value_type item{};
      FromJson(e, item);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (is_map<T>::value) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_object()) Fail("expected a map, got " + std::string(j.type_name()));
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto key = KeyFromText<typename T::key_type>(it.key());
      typename T::mapped_type value{};
      FromJson(it.value(), value);
      out[std::move(key)] = std::move(value);
    }
  } else if constexpr (Record<T>) {
    if (j.is_null()) return;  // a record held by value keeps its defaults
    if (!j.is_object()) Fail("expected an object, got " + std::string(j.type_name()));
    Reader r(j);
    out.JsonFields(r);
    if constexpr (HasPostRead<T>) {
      try {
        out.OnDeserialized();
      } catch (const std::exception& e) {
        ReportPostReadFailure(typeid(T).name(), e.what());
      } catch (...) {
        ReportPostReadFailure(typeid(T).name(), "unknown exception");
      }
    }
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

}  // namespace json_io

class JsonHelper {
 public:
  // The compact JSON text of any value of the form above.
  template <class T>
  static std::string SerializeObject(const T& obj) {
    return Dump(json_io::ToJson(obj));
  }

  // The value parsed from the text, through the parse cache (see the header comment).
  template <class T>
  static std::shared_ptr<T> DeserializeObject(const std::string& json) {
    const CacheKey key{json, std::type_index(typeid(T))};
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> parsed = Parse<T>(json);
    cache.emplace(key, parsed);
    return parsed;
  }

  // Parses without the cache: null for the text "null".
  template <class T>
  static std::shared_ptr<T> Parse(std::string_view json) {
    const OJson j = OJson::parse(json.begin(), json.end());
    if (j.is_null()) return nullptr;
    auto out = std::make_shared<T>();
    json_io::FromJson(j, *out);
    return out;
  }

  // Parses on a worker thread, without the cache, and calls action(result) on that thread
  // when action is set. A text that does not parse hands null (the failure is logged). With
  // fixed delivery (engine::MainThread::FixedDelivery) the call returns once the action ran.
  template <class T>
  static void DeserializeObjectAsync(std::string json, std::function<void(std::shared_ptr<T>)> action) {
    RunDetached([json = std::move(json), action = std::move(action)] {
      std::shared_ptr<T> result;
      try {
        result = Parse<T>(json);
      } catch (const std::exception& e) {
        LogAsyncFailure(e.what());
      }
      if (action) action(std::move(result));
    });
  }

  static std::string Dump(const OJson& j);
  // Drops the parse cache (a fresh run in tests).
  static void ClearCacheForTests();
  static size_t CacheSize();

 private:
  using CacheKey = std::pair<std::string, std::type_index>;
  struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
      return std::hash<std::string>()(k.first) ^ (k.second.hash_code() * 0x9e3779b97f4a7c15ull);
    }
  };
  static std::unordered_map<CacheKey, std::shared_ptr<void>, CacheKeyHash>& Cache();
  static void RunDetached(std::function<void()> work);
  static void LogAsyncFailure(const char* what);
};
