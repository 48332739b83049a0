// Includes that run down the layer table only: game/ wires every subsystem.
#include "puzzles/fill/FillLevelManager.h"
#include "rewards/daily/DailyManager.h"
#include "shell/home/HomeView.h"
