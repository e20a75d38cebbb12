/*
 * Defines the one shared set of mouse-mode handlers, each empty until its owner installs it.
 */
#include "mouse_modes.h"

MouseModeHandlers mouse_modes;
