// The wind in the .garden file: the text and version it is written with, a
// garden without one written as before, reading it back, the defaults, and
// what reading refuses and how it says so.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/garden_file.h"
#include "garden/validate.h"

namespace {

// A version 3 document with `wind` (the object's text).
std::string WithWind(const std::string& wind, int version = 3) {
  return R"({"format": "garden", "version": )" + std::to_string(version) + R"(, "plants": [], "wind": )" + wind + "}";
}

TEST(WindFile, WritesTheWindLastAsVersionThree) {
  Garden garden;
  garden.wind = GardenWind{.direction = -45, .strength = 1.5f, .gustFrequency = 0.25f, .turbulence = 0.1f};
  EXPECT_EQ(GardenToJson(garden), R"({
  "format": "garden",
  "version": 3,
  "title": "",
  "seed": 0,
  "lod": 0,
  "ground": {
    "size": 14,
    "repeat": 5
  },
  "plants": [],
  "wind": {
    "direction": -45,
    "strength": 1.5,
    "gustFrequency": 0.25,
    "turbulence": 0.1
  }
}
)");
  Garden back;
  ASSERT_EQ(ParseGarden(GardenToJson(garden), back), "");
  EXPECT_EQ(back, garden);
}

// A garden without a wind is written byte for byte as before the wind
// existed, with the oldest version that holds it; a still wind (strength
// 0) is still a wind and keeps its version.
TEST(WindFile, AGardenWithoutWindKeepsItsTextAndVersion) {
  Garden plain = DemoGarden();
  const std::string text = GardenToJson(plain);
  EXPECT_NE(text.find(R"("version": 1,)"), std::string::npos);
  EXPECT_EQ(text.find("wind"), std::string::npos);
  Garden back;
  ASSERT_EQ(ParseGarden(text, back), "");
  EXPECT_FALSE(back.wind.has_value());

  Garden still = DemoGarden();
  still.wind = GardenWind{.strength = 0};
  ASSERT_EQ(ParseGarden(GardenToJson(still), back), "");
  ASSERT_TRUE(back.wind.has_value());
  EXPECT_EQ(back.wind->strength, 0);
}

TEST(WindFile, FillsWhatIsLeftOutWithDefaults) {
  Garden garden;
  ASSERT_EQ(ParseGarden(WithWind(R"({"strength": 2})"), garden), "");
  ASSERT_TRUE(garden.wind.has_value());
  GardenWind expected;
  expected.strength = 2;
  EXPECT_EQ(*garden.wind, expected);
  ASSERT_EQ(ParseGarden(WithWind("{}"), garden), "");
  EXPECT_EQ(*garden.wind, GardenWind{});
}

TEST(WindFile, RefusesBadWindsWithOneLineSayingWhereAndWhy) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wind in version 2", WithWind("{}", 2), "wind: need version 3 (the file says 2)"},
      {"not an object", WithWind("1"), "wind: expected an object, got a number"},
      {"an unknown field", WithWind(R"({"speed": 3})"), "wind.speed: unknown field"},
      {"a text strength", WithWind(R"({"strength": "high"})"), "wind.strength: expected a number, got a string"},
      {"strength above the gale", WithWind(R"({"strength": 2.5})"), "wind.strength: 2.5 is above 2"},
      {"negative strength", WithWind(R"({"strength": -1})"), "wind.strength: -1 is below 0"},
      {"strength beyond a float", WithWind(R"({"strength": 1e300})"), "wind.strength: 1e+300 is out of range"},
      {"gusts too often", WithWind(R"({"gustFrequency": 6})"), "wind.gustFrequency: 6 is above 5"},
      {"negative gusts", WithWind(R"({"gustFrequency": -0.5})"), "wind.gustFrequency: -0.5 is below 0"},
      {"turbulence above 1", WithWind(R"({"turbulence": 1.25})"), "wind.turbulence: 1.25 is above 1"},
      {"direction beyond a turn", WithWind(R"({"direction": 400})"), "wind.direction: 400 is above 360"},
      {"null direction", WithWind(R"({"direction": null})"), "wind.direction: expected a number, got null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Garden garden = DemoGarden();
    EXPECT_EQ(ParseGarden(c.text, garden), c.error);
    EXPECT_EQ(garden, DemoGarden());  // untouched
  }
}

// Gardens made in code (the studio, the tools' options) are checked the
// same way, non-finite values included.
TEST(WindFile, ValidateGardenRefusesWindsOutOfRange) {
  Garden garden;
  garden.wind = GardenWind{};
  EXPECT_EQ(ValidateGarden(garden), "");
  garden.wind->strength = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ValidateGarden(garden), "wind.strength: is not a finite number");
  garden.wind->strength = 1;
  garden.wind->turbulence = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ValidateGarden(garden), "wind.turbulence: is not a finite number");
}

}  // namespace
