/*
 * Keeps the day/night switch in the stored preferences and repaints components when it changes. A
 * component registers a handler in Awake, and from then on each enable and each OnSkinChangedEvent
 * leads to its UpdateColor, which finds the target on its own object, asks isNightMode() and
 * applies the matching colour or sprite. The mode is not passed along with the event, so the
 * preference must be written before the event is raised. Problems in template data go through
 * Fault and leave the target unchanged.
 */
#include "framework/skin/SkinManager.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"
#include "framework/util/ColorUtil.h"
#include "framework/util/StoredPrefs.h"

// ---- SkinManager ----

namespace {
// The preference under which the night-mode switch is stored (an int, 1 for night).
constexpr const char* kNightModeKey = "KEY_NIGHT_MODE";
}  // namespace

// Read from the preferences on each call, with no cached copy; an absent key gives 0, which is
// day.
bool SkinManager::isNightMode() { return StoredPrefs::GetInt(kNightModeKey, 0) > 0; }

void SkinManager::changeNightMode(bool isNightMode) {
  // Stored before the event, because the handlers read the mode back through isNightMode(); the
  // other order would repaint the old skin.
  StoredPrefs::SetInt(kNightModeKey, isNightMode ? 1 : 0);
  OnSkinChangedEvent.Invoke();
}

void SkinManager::onChangeNightMode() { OnSkinChangedEvent.Invoke(); }

void SkinManager::RegisterEvent(const Handler& action) {
  // Tested before Instance(), which may create the manager.
  if (isQuit()) return;
  if (SkinManager* m = Instance()) {
    m->OnSkinChangedEvent.Remove(action);
    m->OnSkinChangedEvent.Add(action);
  }
}

void SkinManager::UnRegisterEvent(const Handler& action) {
  // Removing never creates the manager and runs while the app quits too: a component
  // destroyed then must not leave its handler behind for a later skin event.
  if (SkinManager* m = instance_.get()) m->OnSkinChangedEvent.Remove(action);
}

// ---- SkinComponent ----

SkinManager::Handler SkinComponent::Handler() {
  // Keyed by the component, so the delegate built anew in OnDestroy matches the one added in
  // Awake. It holds a bare this pointer, hence the handler must be removed before the component
  // dies.
  return SkinManager::Handler::Keyed(this, 0, [this] { UpdateColor(); });
}

// Only registers; the first painting comes from OnEnable.
void SkinComponent::Awake() {
  SkinManager::RegisterEvent(Handler());
  registered_ = true;
}

void SkinComponent::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  SkinManager::UnRegisterEvent(Handler());
}

void SkinComponent::Fault(const std::string& what) {
  // Only the latest text is remembered. That silences a fault repeated on each enable or skin
  // change, while a different fault in between lets the first be written again.
  if (what == lastFault_) return;
  lastFault_ = what;
  // Template faults are always written, also outside a test client.
  OrvoLog::LogError(TypeName() + " on " + gameObject()->name() + ": " + what);
}

// On a missing key out is not written, and the callers then skip their assignment, so the target
// keeps its colour.
bool SkinColorComponent::Lookup(const SkinColorTable& day, const SkinColorTable& night, engine::Color& out) {
  const SkinColorTable& table = SkinManager::isNightMode() ? night : day;
  auto it = table.find(colorKey);
  if (it == table.end()) {
    Fault("no colour for the key \"" + colorKey + "\"");
    return false;
  }
  out = it->second;
  return true;
}

namespace {
// Parses RRGGBBAA text into colours: "44506fFF" is red 44, green 50, blue 6f, alpha FF. If a key
// appears twice, emplace keeps the first row.
SkinColorTable Table(std::initializer_list<std::pair<const char*, const char*>> rows) {
  SkinColorTable t;
  for (auto& [key, hex] : rows) t.emplace(key, ColorUtil::HexToColor(hex));
  return t;
}

// Finds the sibling component of type T and caches it. A failed search leaves the cache empty, so
// the next UpdateColor searches again and picks up a target added in the meantime.
template <class T>
T* Target(engine::Ref<T>& cache, engine::Component* self) {
  if (!cache) cache = engine::Ref<T>(self->gameObject()->GetComponent<T>());
  return cache.get();
}
}  // namespace

// ---- SkinCameraColor ----

const SkinColorTable& SkinCameraColor::normalColors() {
  // A local static is built on the first call and then shared by the whole class, so the hex text
  // is parsed once.
  static const SkinColorTable t = Table({{"BIG_BG", "F6F6F6FF"}});
  return t;
}
const SkinColorTable& SkinCameraColor::nightColors() {
  static const SkinColorTable t = Table({{"BIG_BG", "26304bff"}});
  return t;
}
engine::Camera* SkinCameraColor::MCamera() { return Target(mCamera, this); }

void SkinCameraColor::UpdateColor() {
  engine::Camera* camera = MCamera();
  if (!camera) return Fault("no camera on the object");
  engine::Color c;
  if (Lookup(normalColors(), nightColors(), c)) camera->backgroundColor = c;
}

// ---- SkinImageColor ----

const SkinColorTable& SkinImageColor::normalColors() {
  // A key needs a row both here and in nightColors(); with only one, Lookup would fault in the
  // other mode.
  static const SkinColorTable t = Table({{"BIG_BG", "F6F6F6FF"}, {"SELECTAREA_BG", "FFFFFFFF"}});
  return t;
}
const SkinColorTable& SkinImageColor::nightColors() {
  static const SkinColorTable t = Table({{"BIG_BG", "26304bff"}, {"SELECTAREA_BG", "44506fFF"}});
  return t;
}
engine::ui::Image* SkinImageColor::MImage() { return Target(mImage, this); }

void SkinImageColor::UpdateColor() {
  engine::ui::Image* image = MImage();
  if (!image) return Fault("no image on the object");
  engine::Color c;
  if (Lookup(normalColors(), nightColors(), c)) image->color = c;
}

// ---- SkinTextColor ----

const SkinColorTable& SkinTextColor::normalColors() {
  static const SkinColorTable t = Table({{"normal_text", "474B4FFF"},
                                         {"shop_text", "4D4040FF"},
                                         {"level_text", "474B4FFF"},
                                         {"deviceid_text", "4F4F4FFF"}});
  return t;
}
const SkinColorTable& SkinTextColor::nightColors() {
  static const SkinColorTable t = Table({{"normal_text", "ffffffff"},
                                         {"shop_text", "ffffffff"},
                                         {"level_text", "ffffffff"},
                                         {"deviceid_text", "ffffffff"}});
  return t;
}
engine::ui::Text* SkinTextColor::MText() { return Target(mText, this); }

// With colorKey "shop_text" the text becomes 4D4040FF by day and ffffffff by night.
void SkinTextColor::UpdateColor() {
  engine::ui::Text* text = MText();
  if (!text) return Fault("no text on the object");
  engine::Color c;
  if (Lookup(normalColors(), nightColors(), c)) text->color = c;
}

// ---- SkinGraphicColor ----

engine::ui::Graphic* SkinGraphicColor::MGraphic() { return Target(mGraphic, this); }

void SkinGraphicColor::UpdateColor() {
  engine::ui::Graphic* graphic = MGraphic();
  if (!graphic) return Fault("no image or text on the object");
  // The colour comes from the component's own fields, not from a class table, and is parsed on
  // each refresh.
  const std::string& hex = SkinManager::isNightMode() ? nightColor : dayColor;
  // The hex is template data, so a bad value must end as a logged fault and not escape into
  // OnEnable or the skin event. The conversion throws before the assignment, which leaves the old
  // colour.
  try {
    graphic->color = ColorUtil::HexToColor(hex);
  } catch (const std::invalid_argument&) {
    Fault("the colour \"" + hex + "\" is not RRGGBBAA hex");
  }
}

// ---- SkinImage ----

namespace {
// Accepts an inline object or a string naming a JSON resource. Anything else, including a resource
// that does not hold an object, gives null, which UpdateColor later reports as a missing sprite
// pair.
std::shared_ptr<SkinImageConfig> SkinConfigOfJson(const nlohmann::json& src) {
  nlohmann::json j = src;
  if (j.is_string()) {
    auto loaded = engine::Resources::LoadJson(j.get<std::string>());
    if (!loaded) {
      LogUtil::LogError("SkinImage: the sprite pair " + j.get<std::string>() + " was not found");
      return nullptr;
    }
    j = *loaded;
  }
  if (!j.is_object()) return nullptr;
  auto config = std::make_shared<SkinImageConfig>();
  // Checked with contains first, since operator[] would insert a missing key. An absent or
  // non-string name stays empty, and UpdateColor then leaves the sprite alone.
  if (j.contains("mormalImage") && j["mormalImage"].is_string())
    config->mormalImage = j["mormalImage"].get<std::string>();
  if (j.contains("nightImage") && j["nightImage"].is_string())
    config->nightImage = j["nightImage"].get<std::string>();
  return config;
}
}  // namespace

void SkinImage::Describe(engine::TypeBuilder<SkinImage>& t) {
  t.Custom(
      "image",
      [](SkinImage& c, const nlohmann::json& j, engine::LoadContext&) { c.image = SkinConfigOfJson(j); },
      [](const SkinImage& c, engine::SaveContext&) {
        // Saving writes the pair inline even if it was loaded from a resource path, because the
        // path is not kept.
        if (!c.image) return nlohmann::json();
        return nlohmann::json{{"mormalImage", c.image->mormalImage}, {"nightImage", c.image->nightImage}};
      });
}

engine::ui::Image* SkinImage::MImage() { return Target(mImage, this); }

void SkinImage::UpdateColor() {
  engine::ui::Image* target = MImage();
  if (!target) return Fault("no image on the object");
  if (!image) return Fault("no sprite pair");
  const std::string& name = SkinManager::isNightMode() ? image->nightImage : image->mormalImage;
  // With no night name, for instance, switching to night leaves the day sprite showing.
  if (name.empty()) return;
  if (target->spriteName() != name) target->SetSpriteName(name);
}
