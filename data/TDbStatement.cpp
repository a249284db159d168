#include "TDbStatement.h"
