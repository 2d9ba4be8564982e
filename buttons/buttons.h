// The button controls in one include.
#pragma once

#include "buttons/buttonclass.h"
#include "buttons/dropbutton.h"
#include "buttons/spinbutton.h"
