// The largest single block this test program asked operator new for since
// the last reset: shows whether code allocated memory it should not have
// (an image it then refused, say).
#pragma once

#include <cstddef>

void ResetLargestNew();
std::size_t LargestNew();
