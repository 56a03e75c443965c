#include "unitdata/unittable.h"
