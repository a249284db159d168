#include "TDbConnection.h"
