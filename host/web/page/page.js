// The page's side of the web host (host/web/web_host.cpp): it loads the module, hands it the
// page's events, puts the rows the module scaled on the canvas, plays the speaker through Web
// Audio and keeps the settings in local storage. Everything the game does is in the module.
"use strict";

(() => {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const veil = document.getElementById("veil");
  const veilText = document.getElementById("veil-text");
  const pad = document.getElementById("pad");
  const $ = (id) => document.getElementById(id);
  const testing = new URLSearchParams(location.search).has("test");

  // What korvalen_key_down answers (host::KeyUse).
  const Use = { Browser: 0, Game: 1, Shared: 2, FullScreen: 3, Pause: 4, Mute: 5 };
  const kSettingsKey = "korvalen.settings";
  const kSpeakerRate = 48000;
  const kAudioBlockFrames = 256;  // 5.3 ms: the script processor's smallest block

  let module = null;
  let host = 0;
  let sleeping = null;  // { resolve, timer } while the program waits
  let audio = null;     // { context, node } once the player's first gesture started it
  let firstPictureMs = -1;
  let blits = 0;  // rows put on the canvas, run by run
  const recorded = { pictures: [], audio: [], audioStartMs: -1, timesOfDay: [], visibility: [],
                     ended: null, lastKeyMs: -1, firstSoundMs: -1 };

  const page = {
    // From the host's constructor, as main starts: from here on the page's events reach it.
    attach(hostAddress) {
      host = hostAddress;
      bindPage();
    },

    loadSettings() {
      const defaults = { volume: 100, muted: false, fullscreen: false, scale: "sharp",
                         border: "colour", pause_on_focus_loss: true };
      let s = defaults;
      try {
        const text = localStorage.getItem(kSettingsKey);
        if (text !== null) s = Object.assign({}, defaults, JSON.parse(text));
      } catch (error) {
        console.warn("korvalen: the settings in local storage cannot be read; defaults for now");
        s = defaults;
      }
      const volume = Number.isInteger(s.volume) ? Math.min(Math.max(s.volume, 0), 100) : 100;
      const scale = { sharp: 0, integer: 1, smooth: 2 }[s.scale] ?? 0;
      const border = s.border === "black" ? 1 : 0;
      return volume | (s.muted === true) << 8 | (s.fullscreen === true) << 9 | scale << 10 |
             border << 12 | (s.pause_on_focus_loss !== false) << 13;
    },

    saveSettings(volume, muted, fullscreen, scale, border, pauseOnFocusLoss) {
      const s = { volume, muted: !!muted, fullscreen: !!fullscreen,
                  scale: ["sharp", "integer", "smooth"][scale] ?? "sharp",
                  border: border ? "black" : "colour", pause_on_focus_loss: !!pauseOnFocusLoss };
      try { localStorage.setItem(kSettingsKey, JSON.stringify(s)); } catch (error) { /* private mode */ }
    },

    audioRate() {
      return (window.AudioContext && window.AudioContext.prototype.createScriptProcessor)
          ? kSpeakerRate : 0;
    },

    blit(rgba, x, y, width, height, firstRow, endRow, borderRgb, whole, picture, pictureWidth) {
      if (whole) {
        context.fillStyle = "#" + borderRgb.toString(16).padStart(6, "0");
        context.fillRect(0, 0, canvas.width, canvas.height);
      }
      const rows = endRow - firstRow;
      const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, rgba + firstRow * width * 4,
                                           rows * width * 4);
      context.putImageData(new ImageData(pixels, width, rows), x, y + firstRow);
      if (firstPictureMs < 0) firstPictureMs = performance.now();
      ++blits;
      if (testing) {
        // Each picture once, though a present puts it on the canvas in several runs of rows.
        const rgb = module.HEAPU8.subarray(picture, picture + pictureWidth * 200 * 3);
        const last = recorded.pictures[recorded.pictures.length - 1];
        if (!last || last.width !== pictureWidth || !last.rgb.every((v, i) => v === rgb[i])) {
          recorded.pictures.push({ width: pictureWidth, rgb: rgb.slice() });
          if (recorded.pictures.length > 64) recorded.pictures.splice(1, 1);  // keep the first
        }
      }
    },

    showPaused(paused) {
      veil.hidden = !paused;
      veil.classList.toggle("paused", paused);
      veilText.textContent = "Paused";
      document.title = paused ? "KORVALEN (paused)" : "KORVALEN";
      $("pause").textContent = paused ? "Resume" : "Pause";
    },

    showSound(volume, muted) {
      $("sound").textContent = muted ? "Sound off" : "Sound on";
      $("sound").setAttribute("aria-pressed", muted ? "false" : "true");
      $("volume").textContent = volume + " %";
    },

    ended(status) {
      recorded.ended = status;
      veil.hidden = false;
      veil.classList.remove("paused");
      veilText.textContent = status === 0 ? "The end. Reload the page to play again."
                                          : "The program stopped.";
      document.title = "KORVALEN";
    },

    timeOfDay() {
      const d = new Date();
      const packed = ((d.getHours() * 100 + d.getMinutes()) * 100 + d.getSeconds()) * 100 +
                     Math.floor(d.getMilliseconds() / 10);
      if (testing) recorded.timesOfDay.push(packed);
      return packed;
    },

    // The program's wait: resolves after `ms` (never when negative) or at the next wake.
    sleep(ms, resolve) {
      const timer = ms >= 0 ? setTimeout(() => page.wake(), ms) : null;
      sleeping = { resolve, timer };
    },

    wake() {
      if (sleeping === null) return;
      const { resolve, timer } = sleeping;
      sleeping = null;
      if (timer !== null) clearTimeout(timer);
      resolve();
    },

    // For the tests and the figures.
    figures() {
      return { firstPictureMs, blits, audioRunning: audio !== null && audio.context.state === "running",
               audioStartMs: recorded.audioStartMs, lastKeyMs: recorded.lastKeyMs,
               firstSoundMs: recorded.firstSoundMs, audioBlockFrames: kAudioBlockFrames,
               outputLatencyS: audio ? (audio.context.outputLatency || 0) : 0,
               baseLatencyS: audio ? (audio.context.baseLatency || 0) : 0 };
    },
    // Readings for the tests, in base64 so that they cross the test driver whole.
    recordedPictures: () => recorded.pictures.map((p) => ({ width: p.width, rgb: base64(p.rgb) })),
    recordedTimesOfDay: () => recorded.timesOfDay,
    recordedVisibility: () => recorded.visibility,
    endStatus: () => recorded.ended,
    keysPending: () => module._korvalen_keys_pending(host),
    iterationHeads: () => module._korvalen_iteration_heads(host),
    keysNotedAt() {
      const heads = [];
      for (let i = 0; module._korvalen_key_noted_at(host, i) >= 0; ++i) {
        heads.push(module._korvalen_key_noted_at(host, i));
      }
      return heads;
    },
    waitingForKey: () => module !== null && host !== 0 && module._korvalen_waiting_for_key(host) === 1,
    recordedAudio() {
      const frames = recorded.audio.reduce((sum, block) => sum + block.length, 0);
      const all = new Float32Array(frames);
      let at = 0;
      for (const block of recorded.audio) { all.set(block, at); at += block.length; }
      return { rate: audio ? audio.context.sampleRate : 0, samples: base64(new Uint8Array(all.buffer)) };
    },
    picture(which) {
      const width = module._korvalen_picture_width(host, which);
      const at = module._korvalen_picture(host, which);
      return { width, rgb: base64(module.HEAPU8.subarray(at, at + width * 200 * 3)) };
    },
  };

  function base64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  // Ccall with string arguments, kept on the module's stack (nothing is allocated).
  function keyDown(code, key, modifiers, repeat) {
    return module.ccall("korvalen_key_down", "number",
                        ["number", "string", "string", "number", "number"],
                        [host, code, key, modifiers, repeat ? 1 : 0]);
  }
  function keyUp(code) {
    module.ccall("korvalen_key_up", null, ["number", "string"], [host, code]);
  }

  // Sound starts at the player's first gesture, as browsers allow; before it the module drains
  // the queue by its clock.
  function startAudio() {
    if (audio !== null || page.audioRate() === 0 || module === null) return;
    let context;
    try {
      context = new AudioContext({ sampleRate: kSpeakerRate, latencyHint: "interactive" });
    } catch (error) {
      return;
    }
    const node = context.createScriptProcessor(kAudioBlockFrames, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const at = module._korvalen_render_audio(host, out.length) >> 2;
      out.set(module.HEAPF32.subarray(at, at + out.length));
      if (testing && recorded.firstSoundMs < 0) {
        const first = out.findIndex((x) => Math.abs(x) > 0.01);
        if (first >= 0) recorded.firstSoundMs = performance.now() + 1000 * first / context.sampleRate;
      }
      if (testing && recorded.audio.length < 4096) {
        if (recorded.audioStartMs < 0) recorded.audioStartMs = performance.now();
        recorded.audio.push(out.slice());
      }
    };
    node.connect(context.destination);
    audio = { context, node };
    context.resume();
  }

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    const done = document.documentElement.requestFullscreen?.({ navigationUI: "hide" });
    // Esc fires in a battle: in full screen the page asks to keep it (held, it still leaves).
    done?.then(() => navigator.keyboard?.lock?.(["Escape"])).catch(() => {});
  }

  function onKeyDown(event) {
    if (module === null) return;
    startAudio();
    if (testing) recorded.lastKeyMs = performance.now();
    const use = keyDown(event.code, event.key, modifiersOf(event), event.repeat);
    if (use === Use.Browser || use === Use.Shared) return;
    event.preventDefault();
    if (use === Use.FullScreen && !event.repeat) toggleFullScreen();
  }

  function bindPad() {
    const coarse = matchMedia("(pointer: coarse)").matches && !matchMedia("(pointer: fine)").matches;
    pad.hidden = !coarse;
    $("pad-toggle").addEventListener("click", () => { pad.hidden = !pad.hidden; });
    // A touch on the picture of a device that has only touch brings the keys up.
    canvas.addEventListener("touchstart", () => { pad.hidden = false; }, { passive: true });
    for (const button of pad.querySelectorAll("button")) {
      const code = button.dataset.code;
      const key = button.dataset.key;
      let held = false;
      const release = () => {
        if (!held) return;
        held = false;
        button.classList.remove("held");
        keyUp(code);
      };
      button.addEventListener("pointerdown", (event) => {
        event.preventDefault();
        startAudio();
        button.setPointerCapture?.(event.pointerId);
        held = true;
        button.classList.add("held");
        keyDown(code, key, 0, false);
      });
      button.addEventListener("pointerup", release);
      button.addEventListener("pointercancel", release);
      button.addEventListener("lostpointercapture", release);
      button.addEventListener("contextmenu", (event) => event.preventDefault());
    }
  }

  function bindCanvasSize() {
    const resize = (width, height) => {
      width = Math.max(1, Math.round(width));
      height = Math.max(1, Math.round(height));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      module._korvalen_resize(host, width, height);
      page.wake();
    };
    const observer = new ResizeObserver((entries) => {
      const entry = entries[entries.length - 1];
      const box = entry.devicePixelContentBoxSize?.[0];
      if (box) {
        resize(box.inlineSize, box.blockSize);
      } else {
        const rect = entry.contentRect;
        resize(rect.width * devicePixelRatio, rect.height * devicePixelRatio);
      }
    });
    try {
      observer.observe(canvas, { box: "device-pixel-content-box" });
    } catch (error) {
      observer.observe(canvas);
    }
  }

  function bindPage() {
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("keyup", (event) => { if (module !== null) keyUp(event.code); }, true);
    window.addEventListener("pointerdown", startAudio, true);
    document.addEventListener("visibilitychange", () => {
      module._korvalen_set_hidden(host, document.hidden ? 1 : 0);
      if (testing) {
        recorded.visibility.push({ hidden: document.hidden, title: document.title,
                                   heads: page.iterationHeads() });
      }
    });
    window.addEventListener("blur", () => module._korvalen_set_focused(host, 0));
    window.addEventListener("focus", () => module._korvalen_set_focused(host, 1));
    document.addEventListener("fullscreenchange", () =>
        module._korvalen_set_full_screen(host, document.fullscreenElement ? 1 : 0));
    $("pause").addEventListener("click", () => module._korvalen_toggle_pause(host));
    $("sound").addEventListener("click", () => module._korvalen_toggle_mute(host));
    $("quieter").addEventListener("click", () => module._korvalen_step_volume(host, -1));
    $("louder").addEventListener("click", () => module._korvalen_step_volume(host, 1));
    $("full").addEventListener("click", toggleFullScreen);
    // The buttons take no keyboard focus, so that Enter and Space always go to the game.
    for (const button of document.querySelectorAll("#bar button")) {
      button.addEventListener("mousedown", (event) => event.preventDefault());
    }
    bindPad();
    bindCanvasSize();
    if (document.hidden) module._korvalen_set_hidden(host, 1);
    canvas.focus();
  }

  window.korvalenPage = page;
  window.korvalenStart = () => {
    createKorvalen({
      korvalenPage: page,
      // main runs as soon as the module is ready, and its host attaches to the page.
      onRuntimeInitialized() { module = this; },
      printErr: (text) => console.error(text),
    }).then((instance) => { module = instance; });
  };
})();
