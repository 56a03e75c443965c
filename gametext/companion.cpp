#include "gametext/companion.h"
