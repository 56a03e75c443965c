#include "unitdata/unitfile.h"
