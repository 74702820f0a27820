// A pack's background or sponsor logo on its way when the program is killed: the settings store left
// behind does not call it cached, and the next run over the same data directory fetches it whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/cache_id.hpp"
#include "tests/acceptance/demo_download.hpp"
#include "tests/app/child_process.hpp"
#include "tests/app/kill_sweep.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace acceptance_test;
namespace cache_id = com::kelvane::glowtide::cache_id;

struct Image {
  const char* name;
  const char* assetId;  // its folder in the demo content
  const char* file;
  const char* flag;
  bool sponsor;  // cached under Data/SelfServiced/<id>/SponsorImage.png, else <id>.png
};

constexpr Image kImages[] = {
    {"PackBackground", "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0", "background.png", "downloaded_PackImage_demo_pack", false},
    {"SponsorLogo", "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1", "sponsor.png", "downloaded_SponsorImage_demo_pack", true},
};

void PrintTo(const Image& image, std::ostream* out) { *out << image.name; }

class InterruptedImageDownload : public ::testing::TestWithParam<Image> {
 protected:
  void SetUp() override { ASSERT_GT(server.Start(), 0); }

  std::string Route() const { return std::string("/") + GetParam().assetId + "/" + GetParam().file; }
  fs::path Cached() const {
    const std::string id = cache_id::ForURL(Route());
    return GetParam().sponsor ? dataDir / "Data" / "SelfServiced" / id / "SponsorImage.png" : dataDir / (id + ".png");
  }
  std::vector<std::string> Args() const {
    return {GLOWTIDE_BINARY, "--data-dir", dataDir.string(), "--probe-primary", server.BaseUrl() + "/probe.txt",
            "--url-scheme", "http"};
  }
  std::string Configured() const {
    return "@permission camera granted\n@seconds 1\n" + DemoConfig(server.BaseUrl()) + "\n@frames 3\n";
  }
  int StoredFlag() const { return app_test::StoredInts(dataDir, {GetParam().flag})[0]; }

  glowtide::testing::ScratchDir scratch;
  fs::path dataDir = scratch.path() / "data";
  glowtide::app::LoopbackServer server{kDemoContent};
};

TEST_P(InterruptedImageDownload, AKillDuringItsFetchLeavesItUncachedAndTheNextRunFetchesItWhole) {
  // Its first bytes arrive and then nothing more: the run is killed while the image is being written.
  server.SetRoute(Route(), {.stall = true, .stall_after_bytes = 100});
  {
    app_test::ChildProcess first(Args(), (scratch.path() / "first.txt").string());
    ASSERT_TRUE(first.started());
    first.Write(Configured() + "@seconds 60\n");
    // The image's records are committed before its request goes out.
    ASSERT_TRUE(server.WaitForRequest(Route()));
    first.Signal(SIGKILL);
    first.ReadAll();
    EXPECT_EQ(first.Wait(), -1);
  }
  EXPECT_FALSE(fs::exists(Cached()));
  EXPECT_EQ(StoredFlag(), 0) << "the store calls an image cached that is not there";

  server.ClearRoutes();
  app_test::ChildProcess second(Args(), (scratch.path() / "second.txt").string());
  ASSERT_TRUE(second.started());
  second.Write(Configured() + "@seconds 2\n@quit\n");
  second.CloseStdin();
  second.ReadAll();
  EXPECT_EQ(second.Wait(), 0);
  ASSERT_TRUE(fs::is_regular_file(Cached()));
  EXPECT_EQ(ReadFile(Cached()), ReadFile(kDemoContent / GetParam().assetId / GetParam().file));
  EXPECT_EQ(StoredFlag(), 1);
}

INSTANTIATE_TEST_SUITE_P(Images, InterruptedImageDownload, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<Image>& info) { return std::string(info.param.name); });

}  // namespace
