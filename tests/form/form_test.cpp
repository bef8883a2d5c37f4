#include "untMain.h"

#include <gtest/gtest.h>
