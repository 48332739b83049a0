// The invite picture shared from the settings screen (the resource "share"): a card in the
// fill game's colour holding a small board whose one white line covers every cell. The build
// draws it once into the asset root (tools/code_icons writes <assetRoot>/share.png).
//
// Contract: DrawSharePicture() is the same picture on every call (kSharePictureSize square,
// RGBA, transparent outside the card's rounded corners); WriteSharePicture(root) writes it to
// <root>/share.png and is false (logged) when it cannot.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"

inline constexpr int kSharePictureSize = 600;

std::shared_ptr<engine::Image> DrawSharePicture();
bool WriteSharePicture(const std::string& root);
