#pragma once
// A host that passes every call on to another: the base of the recorder and the playback,
// which each change the few calls they stand between.

#include "platform/system/host.h"

namespace platform {

class HostDecorator : public Host {
 public:
  explicit HostDecorator(Host& inner) : inner_(inner) {}

  void connect(KeyboardBuffer& keys, Speaker& speaker, const Screen& screen) override {
    inner_.connect(keys, speaker, screen);
  }
  void disconnect() override { inner_.disconnect(); }
  std::int64_t nowNs() override { return inner_.nowNs(); }
  TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
  void present() override { inner_.present(); }
  void waitUntil(std::int64_t deadlineNs, Wake wake) override {
    inner_.waitUntil(deadlineNs, wake);
  }
  void atMainLoopHead() override { inner_.atMainLoopHead(); }
  void writeErrorLine(std::string_view line) override { inner_.writeErrorLine(line); }

 protected:
  Host& inner() { return inner_; }

 private:
  Host& inner_;
};

}  // namespace platform
