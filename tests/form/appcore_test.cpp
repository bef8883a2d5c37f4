#include "appcore.h"

#include <gtest/gtest.h>
