/*
 * Holds the one shared set of guide-frame hooks.
 */
#include "guide_frame_hooks.h"

GuideFrameHooks guide_frame_hooks;
