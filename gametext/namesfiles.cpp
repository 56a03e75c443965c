#include "gametext/namesfiles.h"
