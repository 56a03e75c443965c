#include "unitdata/fileio.h"
