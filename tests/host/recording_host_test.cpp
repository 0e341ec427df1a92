#include "host/recording/recording_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "host/headless/headless_host.h"
#include "machine/services/services.h"

namespace {

using machine::Key;

std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int lineCount(const std::string& text, const std::string& kind) {
  int count = 0;
  for (std::size_t at = text.find("\n" + kind); at != std::string::npos;
       at = text.find("\n" + kind, at + 1)) {
    ++count;
  }
  return count;
}

// The services over a recorder over a headless host, writing into a file of the test's own.
struct RecordingRig {
  RecordingRig() {
    std::string problem;
    EXPECT_TRUE(writer.open(path, "9.9.9", problem)) << problem;
    io = std::make_unique<machine::Services>(recorder);
  }
  std::string path = testing::TempDir() + "/recording_host_" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  host::RecordingWriter writer;
  host::HeadlessHost host;
  host::RecordingHost recorder{host, writer};
  std::unique_ptr<machine::Services> io;
};

TEST(RecordingHost, linesWaitInTheBufferForASecondAtMostAndForNoWaitForAKey) {
  RecordingRig rig;
  EXPECT_EQ(contents(rig.path), "korvalen-recording 1\nprogram korvalen 9.9.9\n");
  rig.host.pushKey({'a', 30});
  for (int frame = 0; frame < 60; ++frame) rig.io->system.presentFrame();  // to 1 s
  EXPECT_EQ(lineCount(contents(rig.path), "key "), 0) << "written at every key, not buffered";
  rig.io->system.presentFrame();  // the first wait a second after the last write
  EXPECT_EQ(lineCount(contents(rig.path), "key "), 1);
  rig.host.pushKey({'b', 48});
  rig.io->system.pause(1000);  // a long wait: what came before it is written first
  EXPECT_EQ(lineCount(contents(rig.path), "key "), 2);
  rig.host.pushKey({'c', 46});
  EXPECT_EQ(rig.io->keyboard.waitKey(), 'a');
  // A wait for a key (an end screen's question, say) may last for ever: written before it.
  while (rig.io->keyboardBuffer().size() > 0) rig.io->keyboard.waitKey();
  EXPECT_THROW(rig.io->keyboard.waitKey(), host::HeadlessStall);
  EXPECT_NE(contents(rig.path).find("\nkey 0 2.016666667 99 46\n"), std::string::npos)
      << contents(rig.path);
}

TEST(RecordingHost, keysDroppedByTheFullBufferAreNotRecordedAndTheEndComesOnce) {
  RecordingRig rig;
  for (int i = 0; i < machine::KeyboardBuffer::kCapacity + 3; ++i) {
    rig.host.pushKey({static_cast<std::uint8_t>('a' + i), 30});
  }
  rig.recorder.timeOfDay();
  rig.io->keyboard.flushKeyboard();
  rig.recorder.finish();
  rig.io.reset();  // the services' end disconnects, which would end the recording too
  const std::string text = contents(rig.path);
  EXPECT_EQ(lineCount(text, "key "), machine::KeyboardBuffer::kCapacity) << text;
  EXPECT_EQ(lineCount(text, "clock 0 0.000000000 12:00:00.00"), 1) << text;
  EXPECT_EQ(lineCount(text, "end "), 1) << text;
  EXPECT_TRUE(text.ends_with("\nend 1 0.000000000\n")) << text;
}

// Keeps what the writer hands it; refuses once `refuseAfter` writes have gone through.
struct KeptText final : host::RecordingSink {
  bool write(std::string_view bytes) override {
    if (writes++ == refuseAfter) return false;
    text.append(bytes);
    return true;
  }
  std::string text;
  int writes = 0;
  int refuseAfter = -1;
};

TEST(RecordingHost, aSinkGetsTheFilesBytesAndOneThatRefusesStopsTheRecordingOnce) {
  KeptText kept;
  std::string problem;
  {
    RecordingRig rig;
    ASSERT_TRUE(rig.writer.open(kept, "the page", "9.9.9", problem)) << problem;
    rig.host.pushKey({'a', 30});
    rig.recorder.timeOfDay();
    rig.io->keyboard.flushKeyboard();
    rig.io->system.pause(1000);
    rig.recorder.finish();
    rig.io.reset();
    EXPECT_EQ(kept.text, contents(rig.path));
    EXPECT_EQ(lineCount(kept.text, "key "), 1) << kept.text;
    EXPECT_TRUE(kept.text.ends_with("\nend 1 1.000000000\n")) << kept.text;
  }

  // A sink that cannot take the header is refused at once; one that fails later stops the
  // writer with its name, and nothing more is written to it.
  KeptText refusing;
  refusing.refuseAfter = 0;
  host::RecordingWriter writer;
  EXPECT_FALSE(writer.open(refusing, "the page", "9.9.9", problem));
  EXPECT_FALSE(writer.anyOpen());
  KeptText failing;
  failing.refuseAfter = 1;
  ASSERT_TRUE(writer.open(failing, "the page", "9.9.9", problem)) << problem;
  writer.key(host::RecordedKey{{0, 0, 0}, Key{'a', 30}});
  EXPECT_FALSE(writer.flush());
  EXPECT_EQ(writer.failedPath(), "the page");
  writer.key(host::RecordedKey{{0, 0, 0}, Key{'b', 48}});
  writer.flush();
  EXPECT_EQ(failing.writes, 2);
  EXPECT_EQ(failing.text, "korvalen-recording 1\nprogram korvalen 9.9.9\n");
}

}  // namespace
