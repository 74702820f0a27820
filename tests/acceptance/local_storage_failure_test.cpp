// A sticker download that fails on this device (its cache folder on a full
// file system, or one the app may not write): the log names the cause, the
// user is offered the download again and not sent to check the network, and
// the stickers that could be stored are.
//
// The program runs in a mount namespace of its own, where the first sticker's
// cache folder is a full tmpfs or a read-only bind mount; without mount
// namespaces the test is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "tests/acceptance/demo_download.hpp"
#include "tests/app/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace acceptance_test;

struct Fault {
  const char* name;
  // Run by sh in the new namespace with $F the folder, before the program starts.
  const char* setup;
  const char* logged;  // the plain cause in the log
};

const Fault kFaults[] = {
    {"Full", "mount -t tmpfs -o size=4k tmpfs \"$F\" && { head -c 65536 /dev/zero > \"$F/fill\" 2>/dev/null; true; }",
     "this device has no space left for the file"},
    {"ReadOnly", "mount --bind \"$F\" \"$F\" && mount -o remount,bind,ro \"$F\"",
     "the app has no permission to write there"},
};

bool MountNamespacesWork() {
  return std::system("unshare -rm sh -c 'mount -t tmpfs tmpfs /mnt' >/dev/null 2>&1") == 0;
}

class LocalStorageFailure : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    if (!MountNamespacesWork()) GTEST_SKIP() << "no mount namespaces here";
    ASSERT_GT(server.Start(), 0);
  }

  std::string Config() const { return DemoConfig(server.BaseUrl()); }
  fs::path Folder(int sticker) const { return StickerFolder(dataDir, sticker); }

  glowtide::testing::ScratchDir scratch;
  fs::path dataDir = scratch.path() / "data";
  glowtide::app::LoopbackServer server{kDemoContent};
};

TEST_P(LocalStorageFailure, TheLogNamesTheCauseAndTheUserIsOfferedTheDownloadAgain) {
  const Fault& fault = GetParam();
  fs::create_directories(Folder(0));
  const std::string script = std::string("F=\"$1\"; shift; ") + fault.setup + " && exec \"$@\"";
  app_test::ChildProcess run({"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script, "sh", Folder(0).string(),
                              GLOWTIDE_BINARY, "--data-dir", dataDir.string(), "--probe-primary",
                              server.BaseUrl() + "/probe.txt", "--url-scheme", "http"},
                             (scratch.path() / "log.txt").string());
  ASSERT_TRUE(run.started());
  run.Write("@permission camera granted\n@seconds 1\n" + Config() +
            "\n@frames 3\n@press Continue\n@seconds 1.5\n"
            R"({"action":"state","data":{"id":"sticker_demo_meadow","mode":"pre"}})"
            "\n@seconds 0.5\n@press StickersDownloadButton\n@seconds 5\n"
            "@locate StickersNoInternetWarning\n@locate StickersQuestion\n@quit\n");
  run.CloseStdin();
  run.ReadAll();
  EXPECT_EQ(run.Wait(), 0);
  // The log and the device's answers.
  const std::string log = ReadFile(scratch.path() / "log.txt");

  EXPECT_NE(log.find(fault.logged), std::string::npos) << log;
  EXPECT_NE(log.find("the network is not at fault"), std::string::npos) << log;
  EXPECT_NE(log.find("\n@locate StickersNoInternetWarning none\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n@locate StickersQuestion "), std::string::npos) << log;
  EXPECT_EQ(log.find("\n@locate StickersQuestion none"), std::string::npos) << log;
  // The other stickers were stored; nothing is left of the first one outside its folder.
  for (int s = 1; s < 3; ++s)
    for (const char* file : kFiles)
      EXPECT_TRUE(fs::is_regular_file(Folder(s) / file)) << s << " " << file;
  EXPECT_TRUE(fs::is_empty(Folder(0)));
}

INSTANTIATE_TEST_SUITE_P(Cache, LocalStorageFailure, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
