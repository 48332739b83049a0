// Icons of the home screen drawn by code: white shapes on a 128 px grid that an image's
// colour tints. Registered under "home/settings" (gear), "home/mission" (check list),
// "home/daily" (calendar), "home/gift" (gift box), "home/video" (play mark in a screen),
// "home/mail" (envelope), "home/sound" (speaker with waves), "home/mute" (speaker crossed
// out), "home/page" (globe) and "home/level" (laurel badge ring).
//
// Contract: RegisterHomeSprites() (re)registers them all, replacing earlier ones of those
// names. Images resolve sprite names lazily, so registering before the first frame that
// draws the home screen is enough.
// HomeIcons() lists them (name, size, drawing) for the build step that draws them once.
#pragma once

#include <vector>

#include "shell/CodeIcons.h"

std::vector<CodeIcon> HomeIcons();
void RegisterHomeSprites();
