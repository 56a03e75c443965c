#include "unitdata/unitrecord.h"
