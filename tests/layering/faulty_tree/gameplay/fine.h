// Keeps every rule.
#include <vector>
#include "gameplay/box.h"
#include "data/shared_values.h"
#include "beside.h"
