// Where a file's bytes go, a piece at a time and in order: the writers hand
// their output to one of these rather than building the file whole, so a
// file of hundreds of megabytes costs little memory besides what it is made
// from.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

using ByteSink = std::function<void(std::span<const std::uint8_t>)>;
