#pragma once
#include "engine/ui/horizontal_or_vertical_layout_group.h"
