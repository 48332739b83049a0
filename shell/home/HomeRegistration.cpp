/*
 * Forwards to RegisterHomeSprites(), the one step this registration consists of.
 */
#include "shell/home/HomeRegistration.h"

#include "shell/home/HomeSprites.h"

void RegisterShellHomeExtraComponents() { RegisterHomeSprites(); }
