// Includes that run down the layer table only: one puzzle module may use another and the rewards.
#include "puzzles/lines/Lines.h"
#include "rewards/daily/DailyManager.h"
#include "shell/game/GameView.h"
