// At start-up the program removes the temporary files that killed runs of it left in its data directory,
// whichever process made them, and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/app/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(LeftoverSweep, StartUpRemovesEveryUnfinishedFileOfTheAppsKindsAndKeepsTheRest) {
  glowtide::testing::ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  // Download temporaries carry the writer's process number: this test's own, alive while the program runs.
  const std::string live = std::to_string(::getpid());
  const char* const leftovers[] = {
      "Glowtide_25-03-14-02-05-09.jpg.part",   // a photo being written
      "Videos/video-2.mp4.part",               // a video being recorded
      "Stickers/p1/thumb.png.LIVE-3.part",     // a download by a live process
      "Stickers/p1/sheet.png.1-7.part",        // a download by another live one
      "Stickers/p1/sound.wav.999999999-2.old", // a replaced download waiting for removal
      "Json/glowTideData.json.tmp",            // the application data file being rewritten
      ".glowtide-write-Ab12Cd",                // the writability probe
  };
  const char* const kept[] = {
      "Glowtide_25-03-14-02-05-08.jpg", "Videos/video-1.mp4", "Stickers/p1/thumb.png", "Stickers/p1/sheet.png.old",
      "Json/glowTideData.json",         "notes.part.txt",
  };
  auto planted = [&](std::string name) {
    if (const auto at = name.find("LIVE"); at != std::string::npos) name.replace(at, 4, live);
    return name;
  };
  for (const char* name : leftovers) scratch.Write("data/" + planted(name), "half");
  for (const char* name : kept) scratch.Write(std::string("data/") + name, "whole");
  const fs::path session = scratch.Write("s.session", "@frames 2\n");

  app_test::ChildProcess app({GLOWTIDE_BINARY, "--script", session.string(), "--data-dir", dataDir.string()},
                             (scratch.path() / "stderr.txt").string());
  ASSERT_TRUE(app.started());
  app.ReadAll();
  ASSERT_EQ(app.Wait(), 0);

  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(dataDir / planted(name))) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dataDir / name)) << name;
  EXPECT_TRUE(fs::exists(dataDir / "settings.db"));
}

}  // namespace
