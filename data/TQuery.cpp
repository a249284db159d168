#include "TQuery.h"
