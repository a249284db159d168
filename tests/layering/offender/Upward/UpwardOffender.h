#pragma once

// Deliberately wrong: taken for a file of data/, it reaches up to the data module.
#include "Tdm.h"
