#include "RtfReader.h"

#include <gtest/gtest.h>
TEST(Rtf, Smoke) {}
