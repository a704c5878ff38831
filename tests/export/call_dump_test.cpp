// The garden's recorded GL calls as a whole. Anything built beside the demo
// (tools, levels of detail, the studio) must leave them byte for byte as
// they are: the digest below is that of the demo's garden, and a change to
// any generator, list, texture load or the frame changes it.
#include <gtest/gtest.h>

#include "export/call_dump.h"
#include "plants/detail.h"
#include "test_files.h"

namespace {

constexpr std::uint64_t kGardenDigest = 0x25911bfa7f0e5c6cull;

TEST(GardenCalls, AreTheDemosGardenCallForCall) {
  std::string error;
  const std::string dump = DumpGardenCalls(exporttest::RunFolder(), error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(DumpDigest(dump), kGardenDigest)
      << "the garden's GL calls changed; `garden_report --calls` prints them for a diff";
  // A second build in the same process is the same garden, also after the
  // first was recorded at a lighter level of detail.
  RecordDetailLevel(2);
  EXPECT_EQ(DumpGardenCalls(exporttest::RunFolder(), error), dump);
}

}  // namespace
