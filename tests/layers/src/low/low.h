#pragma once
#include <vector>

#include "high/high.h"
#include "../../outside.h"
