// The functions the page calls (host/web/page/page.js): its events, the audio callback
// and the tests' readings, each with the host that the page was attached to. They run between
// the game's waits, never during them, and none of them waits.

#include <emscripten.h>

#include <cstdint>

#include "host/web/web_host.h"

using host::WebHost;

namespace {

WebHost& hostAt(void* host) {
  return *static_cast<WebHost*>(host);
}

}  // namespace

extern "C" {

// A key-down: code and key as the event has them, modifiers as bits (1 shift, 2 control, 4 alt,
// 8 meta), repeat 1 for the browser's own repeat. Returns host::KeyUse.
EMSCRIPTEN_KEEPALIVE int korvalen_key_down(void* host, const char* code, const char* key,
                                           int modifiers, int repeat) {
  const host::KeyModifiers held{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                                (modifiers & 8) != 0};
  return static_cast<int>(hostAt(host).keyDown(code, key, held, repeat != 0));
}

EMSCRIPTEN_KEEPALIVE void korvalen_key_up(void* host, const char* code) {
  hostAt(host).keyUp(code);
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
