// The functions the page calls (host/web/page/page.js): its events, the audio callback
// and the tests' readings, each with the host or the session that the page was attached to. They
// run between the game's waits, never during them, and none of them waits. The page calls each
// directly, with numbers only: a call through ccall, or with a string put on the module's stack,
// would not give the stack back while the program sleeps.

#include <emscripten.h>

#include <array>
#include <cstdint>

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

}  // namespace

extern "C" {

// The lists by which the page numbers event.code and event.key (host/web/web_keys.h): the name
// numbered `number` from 1, null past the last.
EMSCRIPTEN_KEEPALIVE const char* korvalen_dom_code_name(int number) {
  const std::string_view name = host::domCodeNumbered(number);
  return name.empty() ? nullptr : name.data();
}

EMSCRIPTEN_KEEPALIVE const char* korvalen_dom_key_name(int number) {
  const std::string_view name = host::domKeyNumbered(number);
  return name.empty() ? nullptr : name.data();
}

// A key-down: event.code and event.key as numbered in those lists, modifiers as bits (1 shift, 2
// control, 4 alt, 8 meta), repeat 1 for the browser's own repeat. Returns host::KeyUse.
EMSCRIPTEN_KEEPALIVE int korvalen_key_down(void* host, int code, int key, int modifiers,
                                           int repeat) {
  std::array<char, 4> typed{};
  return static_cast<int>(hostAt(host).keyDown(host::domCodeNumbered(code),
                                               host::domKeyText(key, typed), modifiersOf(modifiers),
                                               repeat != 0));
}

// What a key-down would be for, without taking it (the page's start overlay asks).
EMSCRIPTEN_KEEPALIVE int korvalen_key_use(int code, int key, int modifiers) {
  std::array<char, 4> typed{};
  return static_cast<int>(host::keyDownFor(host::domCodeNumbered(code),
                                           host::domKeyText(key, typed), modifiersOf(modifiers))
                              .use);
}

EMSCRIPTEN_KEEPALIVE void korvalen_key_up(void* host, int code) {
  hostAt(host).keyUp(host::domCodeNumbered(code));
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

EMSCRIPTEN_KEEPALIVE void korvalen_toggle_pause(void* host) {
  hostAt(host).togglePause();
}

EMSCRIPTEN_KEEPALIVE void korvalen_toggle_mute(void* host) {
  hostAt(host).toggleMute();
}

EMSCRIPTEN_KEEPALIVE void korvalen_step_volume(void* host, int steps) {
  hostAt(host).stepVolume(steps);
}

EMSCRIPTEN_KEEPALIVE void korvalen_set_full_screen(void* host, int fullScreen) {
  hostAt(host).setFullScreen(fullScreen != 0);
}

// The canvas's size in device pixels.
EMSCRIPTEN_KEEPALIVE void korvalen_resize(void* host, int width, int height) {
  hostAt(host).resizeCanvas(host::Size{width, height});
}

// `frames` mono samples of the speaker; the pointer is valid until the next call.
EMSCRIPTEN_KEEPALIVE const float* korvalen_render_audio(void* host, int frames) {
  return hostAt(host).renderAudio(frames);
}

// The model's picture before scaling, RGB rows of korvalen_picture_width pixels, 200 rows: the
// one drawn last (`which` < 0), or rendered now in a blink phase (bit 0: the blinking text shown,
// bit 1: the cursor shown).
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
