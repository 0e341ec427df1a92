#pragma once
// A host that passes every call on to another: the base of the recorder and the playback,
// which each change the few calls they stand between.

#include "machine/system/host.h"

namespace host {

class HostDecorator : public machine::Host {
 public:
  explicit HostDecorator(machine::Host& inner) : inner_(inner) {}

  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override {
    inner_.connect(keys, speaker, screen);
  }
  void disconnect() override { inner_.disconnect(); }
  std::int64_t nowNs() override { return inner_.nowNs(); }
  machine::TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
  void present() override { inner_.present(); }
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override {
    inner_.waitUntil(deadlineNs, wake);
  }
  void atMainLoopHead() override { inner_.atMainLoopHead(); }
  void writeErrorLine(std::string_view line) override { inner_.writeErrorLine(line); }

 protected:
  machine::Host& inner() { return inner_; }

 private:
  machine::Host& inner_;
};

}  // namespace host
