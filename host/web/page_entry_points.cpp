// The functions the page calls (host/web/page/page.js): its events, the audio callback, its
// settings panel and the tests' readings, each with the host or the session that the page was
// attached to. They run between the game's waits, never during them, and none of them waits. The
// page calls each directly, with numbers only: a call through ccall, or with a string put on the
// module's stack, would not give the stack back while the program sleeps.

#include <emscripten.h>

#include <array>
#include <cstdint>

#include "host/shell/bound_keys.h"
#include "host/shell/key_names.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "host/web/web_session.h"

using host::WebHost;

namespace {

WebHost& hostAt(void* host) {
  return *static_cast<WebHost*>(host);
}

host::KeyModifiers modifiersOf(int bits) {
  return host::KeyModifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

// What a key-down is for, as the page reads it: the host::KeyUse, with the host::HostAction of a
// host key times 256.
int keyDownAnswer(const host::KeyDown& down) {
  return static_cast<int>(down.use) | static_cast<int>(down.action) << 8;
}

host::KeyUsage usageOf(int usage) {
  return static_cast<host::KeyUsage>(usage > 0 && usage <= 0xFFFF ? usage : 0);
}

// A battle key by its number (host::BattleKey), none past them.
bool battleKeyOf(int number, host::BattleKey& key) {
  if (number < 0 || number >= host::kBattleKeyCount) return false;
  key = static_cast<host::BattleKey>(number);
  return true;
}

// The settings panel's readings and choices, by number: 0 the scale (host::ScaleMode), 1 the
// border (host::BorderMode), 2 pausing on focus loss (0 or 1).
enum class PanelSetting : int { Scale = 0, Border = 1, PauseOnFocusLoss = 2 };

}  // namespace

extern "C" {

// The browser's codes of the keys (host/shell/key_names.h), by which the page turns event.code
// into a usage: the code numbered `number` from 1, null past the last; and its usage.
EMSCRIPTEN_KEEPALIVE const char* korvalen_dom_code_name(int number) {
  const auto codes = host::domCodeKeys();
  if (number < 1 || number > static_cast<int>(codes.size())) return nullptr;
  return codes[static_cast<std::size_t>(number - 1)].code.data();
}

EMSCRIPTEN_KEEPALIVE int korvalen_dom_code_usage(int number) {
  const auto codes = host::domCodeKeys();
  if (number < 1 || number > static_cast<int>(codes.size())) return 0;
  return codes[static_cast<std::size_t>(number - 1)].usage;
}

// The named keys by which the page numbers event.key (host/web/web_keys.h): the name numbered
// `number` from 1, null past the last.
EMSCRIPTEN_KEEPALIVE const char* korvalen_dom_key_name(int number) {
  const std::string_view name = host::domKeyNumbered(number);
  return name.empty() ? nullptr : name.data();
}

// The name of the key at `usage`, as the settings write it ("Left Ctrl"); null for none.
EMSCRIPTEN_KEEPALIVE const char* korvalen_key_name(int usage) {
  const std::string_view name = host::keyName(usageOf(usage));
  return name.empty() ? nullptr : name.data();
}

// A key-down: event.code as its usage (0 for a key the table lacks), event.key as numbered by
// host::domKeyText, modifiers as bits (1 shift, 2 control, 4 alt, 8 meta), repeat 1 for the
// browser's own repeat. Returns what it is for (keyDownAnswer).
EMSCRIPTEN_KEEPALIVE int korvalen_key_down(void* host, int usage, int key, int modifiers,
                                           int repeat) {
  std::array<char, 4> typed{};
  return keyDownAnswer(hostAt(host).keyDown(usageOf(usage), host::domKeyText(key, typed),
                                            modifiersOf(modifiers), repeat != 0));
}

// What a key-down would be for, without taking it (the page's start overlay asks).
EMSCRIPTEN_KEEPALIVE int korvalen_key_use(void* host, int usage, int key, int modifiers) {
  std::array<char, 4> typed{};
  return keyDownAnswer(
      hostAt(host).keyUse(usageOf(usage), host::domKeyText(key, typed), modifiersOf(modifiers)));
}

EMSCRIPTEN_KEEPALIVE void korvalen_key_up(void* host, int usage) {
  hostAt(host).keyUp(usageOf(usage));
}

// One of the page's buttons: a host::HostAction.
EMSCRIPTEN_KEEPALIVE void korvalen_act(void* host, int action) {
  if (action >= 0 && action <= static_cast<int>(host::HostAction::Screenshot)) {
    hostAt(host).act(static_cast<host::HostAction>(action));
  }
}

// Gamepad `pad` (the browser's index): a button of its standard mapping down (1) or up (0), an
// axis at `value` (-1 to 1), or the pad gone.
EMSCRIPTEN_KEEPALIVE void korvalen_pad_button(void* host, int pad, int button, int pressed) {
  hostAt(host).padButton(pad, button, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void korvalen_pad_axis(void* host, int pad, int axis, double value) {
  hostAt(host).padAxis(pad, axis, value);
}

EMSCRIPTEN_KEEPALIVE void korvalen_pad_gone(void* host, int pad) {
  hostAt(host).padGone(pad);
}

// The player started the page: the program held at its first picture goes on.
EMSCRIPTEN_KEEPALIVE void korvalen_start(void* host) {
  hostAt(host).start();
}

// The page's audio context would not resume.
EMSCRIPTEN_KEEPALIVE void korvalen_audio_lost(void* host) {
  hostAt(host).audioLost();
}

// The session's lines so far are handed to the page; returns the end line for the session as it
// stands (host::WebSession::endLineNow).
EMSCRIPTEN_KEEPALIVE const char* korvalen_session_end_line(void* session) {
  return static_cast<host::WebSession*>(session)->endLineNow();
}

EMSCRIPTEN_KEEPALIVE void korvalen_set_hidden(void* host, int hidden) {
  hostAt(host).setHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void korvalen_set_focused(void* host, int focused) {
  hostAt(host).setFocused(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void korvalen_set_full_screen(void* host, int fullScreen) {
  hostAt(host).setFullScreen(fullScreen != 0);
}

// The settings panel: a setting as it is now (PanelSetting), and the player's choice of one.
EMSCRIPTEN_KEEPALIVE int korvalen_setting(void* host, int which) {
  const host::Settings& s = hostAt(host).settings();
  switch (static_cast<PanelSetting>(which)) {
    case PanelSetting::Scale:
      return static_cast<int>(s.scale);
    case PanelSetting::Border:
      return static_cast<int>(s.border);
    case PanelSetting::PauseOnFocusLoss:
      return s.pauseOnFocusLoss ? 1 : 0;
  }
  return -1;
}

EMSCRIPTEN_KEEPALIVE void korvalen_choose_setting(void* host, int which, int value) {
  host::Settings s = hostAt(host).settings();
  switch (static_cast<PanelSetting>(which)) {
    case PanelSetting::Scale:
      if (value < 0 || value > static_cast<int>(host::ScaleMode::Smooth)) return;
      s.scale = static_cast<host::ScaleMode>(value);
      break;
    case PanelSetting::Border:
      if (value < 0 || value > static_cast<int>(host::BorderMode::Black)) return;
      s.border = static_cast<host::BorderMode>(value);
      break;
    case PanelSetting::PauseOnFocusLoss:
      s.pauseOnFocusLoss = value != 0;
      break;
    default:
      return;
  }
  hostAt(host).choose(s);
}

// The usage of key `index` (from 0) bound to battle key `battleKey` (host::BattleKey); 0 past
// them.
EMSCRIPTEN_KEEPALIVE int korvalen_bound_key(void* host, int battleKey, int index) {
  host::BattleKey key{};
  if (!battleKeyOf(battleKey, key) || index < 0 || index >= host::KeyBindings::kMostKeys) return 0;
  return hostAt(host).settings().keys.keys[static_cast<std::size_t>(key)]
                                          [static_cast<std::size_t>(index)];
}

// The player chose the key at `usage` for battle key `battleKey` (host::withKeyBound), or, with
// usage 0, the battle key's own key alone again (host::withDefaultKeys).
EMSCRIPTEN_KEEPALIVE void korvalen_bind_key(void* host, int battleKey, int usage) {
  host::BattleKey key{};
  if (!battleKeyOf(battleKey, key)) return;
  host::Settings s = hostAt(host).settings();
  s.keys = usage == 0 ? host::withDefaultKeys(s.keys, key)
                      : host::withKeyBound(s.keys, key, usageOf(usage));
  hostAt(host).choose(s);
}

// The canvas's size in device pixels.
EMSCRIPTEN_KEEPALIVE void korvalen_resize(void* host, int width, int height) {
  hostAt(host).resizeCanvas(host::Size{width, height});
}

// `frames` mono samples of the speaker; the pointer is valid until the next call.
EMSCRIPTEN_KEEPALIVE const float* korvalen_render_audio(void* host, int frames) {
  return hostAt(host).renderAudio(frames);
}

// The picture before scaling, RGB rows of korvalen_picture_width pixels, 200 rows: the one drawn
// last, messages included (`which` < 0), or the model's rendered now in a blink phase (bit 0: the
// blinking text shown, bit 1: the cursor shown).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* korvalen_picture(void* host, int which) {
  WebHost& h = hostAt(host);
  if (which < 0) return h.shownPicture().rgb.data();
  return h.renderedPicture(host::BlinkPhase{(which & 1) != 0, (which & 2) != 0}).rgb.data();
}

EMSCRIPTEN_KEEPALIVE int korvalen_picture_width(void* host, int which) {
  WebHost& h = hostAt(host);
  return which < 0 ? h.shownPicture().width : h.renderedPicture(host::BlinkPhase{}).width;
}

// 1 while the program waits for a key with the keyboard buffer empty.
EMSCRIPTEN_KEEPALIVE int korvalen_waiting_for_key(void* host) {
  return hostAt(host).waitingForKey() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int korvalen_keys_pending(void* host) {
  return hostAt(host).keysPending();
}

// Main-loop iterations begun since the start; the count at which key `index` (of the first
// WebHost::kKeysNoted) went into the buffer, -1 past the keys noted.
EMSCRIPTEN_KEEPALIVE double korvalen_iteration_heads(void* host) {
  return static_cast<double>(hostAt(host).iterationHeads());
}

EMSCRIPTEN_KEEPALIVE double korvalen_key_noted_at(void* host, int index) {
  const WebHost& h = hostAt(host);
  return index >= 0 && index < h.keysNoted() ? static_cast<double>(h.keyNotedAt(index)) : -1.0;
}

}  // extern "C"
