/*
 * Defines the one bar pointer, null until a screen sets it.
 */
#include "powers/PowerSeams.h"

IPowerBar* PowerBar = nullptr;
