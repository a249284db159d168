#include "TDataSetModel.h"
