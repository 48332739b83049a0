// Anchor of the game library; registers nothing yet.
namespace game {
int ModuleVersion() { return 1; }
}  // namespace game
