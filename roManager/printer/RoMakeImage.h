// The drawing-to-image function lives with the views in the kernel.
#pragma once

#include "view/RoMakeImage.h"
