#pragma once
#include "engine/ui/mask.h"
