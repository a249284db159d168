#include "TOfxReader.h"
