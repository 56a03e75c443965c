#include "unitdata/rangecheck.h"
