/*
 * Defines the shared seam pointer, null before any start-up code runs.
 */
#include "base/ProgramSeam.h"

IProgramSeam* ProgramSeam = nullptr;
