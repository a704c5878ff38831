// Frame times of the studio's window, averaged over the last frames.
#pragma once

#include <array>
#include <cstddef>

class FrameTimes {
 public:
  static constexpr std::size_t kFrames = 30;

  // One frame's time in milliseconds.
  void Add(double ms);
  // Mean of the last kFrames frames (fewer at start); 0 before any.
  double AverageMs() const;
  // Frames per second at that mean; 0 before any frame.
  double Fps() const;

 private:
  std::array<double, kFrames> ms_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

// The studio window's two kinds of frame: those that put the kept garden
// picture back and draw the panel, and those that draw the garden too.
struct StudioFrameTimes {
  FrameTimes panel;
  FrameTimes garden;
};
