#pragma once

// The time text lives with the services, which show it too (the engine's seek log line).
#include "model/Format.h"
