// Bytes the test program holds through operator new at this moment: the
// C++ side of the process (the garden's code, the layer, the C++ parts of
// the GL driver), without what C code keeps through malloc. Zero under
// AddressSanitizer, which keeps the allocator to itself.
#pragma once

long long LiveNewBytes();
