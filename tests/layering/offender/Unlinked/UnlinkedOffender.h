#pragma once

// Checked as a file of ui/, which does not link support/: the include is an
// offence although support/ lies below ui/.
#include "ErrorReport.h"
