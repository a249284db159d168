#include "TIniStorage.h"
