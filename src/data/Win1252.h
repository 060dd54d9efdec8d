#pragma once
// The codec lives in the platform layer, where the FTP session uses it too.
#include "platform/Win1252.h"
