// The page's side of the web host (host/web/web_host.cpp, web_session.cpp): it loads the module,
// hands it the page's events as numbers (keys, buttons, gamepads, the settings panel), puts the
// rows the module scaled on the canvas, plays the speaker through Web Audio, keeps the last
// session in local storage, and plays recordings (a file, or a link). Everything the game does,
// and what the player's keys and buttons do to the pause, the sound and the settings, is in the
// module.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const pad = $("pad");
  const startPanel = $("start");
  const testing = new URLSearchParams(location.search).has("test");

  // What korvalen_key_down answers: host::KeyUse, with a host key's host::HostAction times 256.
  const Use = { Browser: 0, Game: 1, Shared: 2, Host: 3 };
  const Action = { None: 0, ToggleFullScreen: 1, TogglePause: 2, ToggleMute: 3, VolumeDown: 4,
                   VolumeUp: 5 };
  // The settings of earlier pages, in a form of their own; the settings are now the window's
  // TOML text (host/web/local_storage_settings_store.cpp), and these are dropped.
  const kOldSettingsKey = "korvalen.settings";
  const kLastSessionKey = "korvalen.last-session";
  const kLastSessionStartKey = "korvalen.last-session.start";
  const kSpeakerRate = 48000;
  const kAudioBlockFrames = 256;  // 5.3 ms: the script processor's smallest block
  const kSaveDelayMs = 3000;      // the last session is kept at most this long after its lines
  const kNoticeMs = 6000;
  // A recording larger than this (unpacked) is refused unread: hours of play take a few MB.
  const kLargestRecordingBytes = 32 << 20;

  const moduleUrl = $("module-wasm").href;
  const glueUrl = $("module-script").src;
  const fileName = (url) => url.slice(url.lastIndexOf("/") + 1);

  // --- the module, fetched and compiled once for every run of the program ---------------------

  class LoadError extends Error {}
  let compiling = null;
  function compiledModule() {
    if (compiling === null) {
      compiling = (async () => {
        if (typeof WebAssembly !== "object") throw new LoadError("this browser has no WebAssembly");
        let response;
        try {
          response = await fetch(moduleUrl);
        } catch (error) {
          throw new LoadError("the module " + fileName(moduleUrl) + " could not be fetched (" +
                              (navigator.onLine ? "the server does not answer" : "offline") + ")");
        }
        if (!response.ok) {
          throw new LoadError("the module " + fileName(moduleUrl) + " could not be fetched (HTTP " +
                              response.status + ")");
        }
        try {
          if ((response.headers.get("Content-Type") || "").startsWith("application/wasm")) {
            return await WebAssembly.compileStreaming(response);
          }
          return await WebAssembly.compile(await response.arrayBuffer());
        } catch (error) {
          throw new LoadError("the module " + fileName(moduleUrl) + " is damaged (" +
                              error.message + ")");
        }
      })();
      compiling.catch(() => { compiling = null; });  // "Try again" fetches it anew
    }
    return compiling;
  }
  compiledModule();  // at once, into the fetch that the preload began

  // --- the state of the page across runs of the program -------------------------------------

  let run = null;        // the program running now, see newRun
  let audio = null;      // { context, node, wanted } once the player's first gesture started it
  let started = false;   // the player has started the page (the start panel is gone)
  let failed = false;    // the module could not load
  let codes = null;      // event.code -> its USB usage, read from the module once
  let keyNames = null;   // event.key -> its number
  let canvasSize = [canvas.width, canvas.height];
  let lastSessionInMemory = null;  // the last session, when the storage would not take it
  let noticeTimer = null;
  let firstPictureMs = -1;
  let blits = 0;  // rows put on the canvas, run by run
  const recorded = { pictures: [], audio: [], audioStartMs: -1, timesOfDay: [], visibility: [],
                     ended: null, lastKeyMs: -1, firstSoundMs: -1, audioChanges: [] };
  let lastLink = null;

  // One run of the program: a module instance with its own side of the page. A new run (Play
  // again, a recording opened) leaves the one before it behind, which then does nothing more.
  function newRun(playback) {
    const r = { module: null, host: 0, session: 0, sleeping: null, ended: false, dead: false,
                playback, paused: false, sessionText: "", sessionHasKey: false, saveTimer: null,
                startedAt: new Date() };
    r.page = runPage(r);
    return r;
  }

  function startRun(playback) {
    if (run !== null) leaveRun(run);
    const r = newRun(playback);
    run = r;
    recorded.ended = null;
    $("again").hidden = true;
    showState();
    if (typeof createKorvalen !== "function") {
      explainMissingGlue();
      return;
    }
    createKorvalen({
      korvalenPage: r.page,
      // main runs as soon as the module is ready, and its host attaches to the page.
      onRuntimeInitialized() { r.module = this; },
      instantiateWasm(imports, receive) {
        compiledModule()
            .then((compiled) => WebAssembly.instantiate(compiled, imports)
                .then((instance) => receive(instance, compiled)))
            .catch((error) => loadFailed(error instanceof LoadError ? error.message
                                                                   : String(error)));
        return {};
      },
      onAbort(what) { if (!r.dead) programStopped(r, String(what)); },
      printErr: (text) => console.error(text),
    }).catch(() => {});  // told by instantiateWasm or onAbort
  }

  function leaveRun(r) {
    if (!r.ended) saveSession(r);
    r.dead = true;
    if (r.saveTimer !== null) clearTimeout(r.saveTimer);
    if (r.sleeping !== null && r.sleeping.timer !== null) clearTimeout(r.sleeping.timer);
    r.sleeping = null;
  }

  // The page's side for one run, as the module's EM_JS functions call it.
  function runPage(r) {
    const live = () => !r.dead;
    return {
      // From the host's constructor, as main starts: from here on the page's events reach it.
      attach(hostAddress) {
        r.host = hostAddress;
        if (codes === null) readKeyLists(r.module);
        if (audio !== null) setAudioWanted(true);  // a new host starts with its audio running
        r.module._korvalen_resize(r.host, canvasSize[0], canvasSize[1]);
        if (document.hidden) r.module._korvalen_set_hidden(r.host, 1);
        // A page opens out of full screen, whatever the last one kept.
        r.module._korvalen_set_full_screen(r.host, document.fullscreenElement ? 1 : 0);
        showSettings();
      },
      holdsStart: () => !started,
      audioRate,
      toggleFullScreen,
      blit(rgba, x, y, width, height, firstRow, endRow, borderRgb, whole, picture, pictureWidth) {
        if (live()) blit(r, rgba, x, y, width, height, firstRow, endRow, borderRgb, whole, picture,
                         pictureWidth);
      },
      showPaused(paused) {
        r.paused = paused;
        if (live()) showState();
      },
      showSound,
      ended(status) { if (live()) programEnded(r, status); },
      tell(text) {
        r.told = text;
        if (live()) notice(capitalised(text) + ".");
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
        if (!live()) return;  // a run left behind sleeps for ever
        const timer = ms >= 0 ? setTimeout(() => wakeRun(r), ms) : null;
        r.sleeping = { resolve, timer };
      },
      wake: () => wakeRun(r),
      audioNeeded(needed) { if (live()) setAudioWanted(needed); },
      playbackLength: () => r.playback === null ? -1 : r.playback.bytes.length,
      playbackCopy(to) { r.module.HEAPU8.set(r.playback.bytes, to); },
      playbackRefused(why) {
        notice("The " + r.playback.source + " cannot be played (" + why + "); a new game starts.");
        r.playback = null;
        showState();
      },
      sessionAttach(session) { r.session = session; },
      sessionWrite(bytes, length) {
        const text = r.module.UTF8ToString(bytes, length);
        r.sessionText += text;
        if (!r.sessionHasKey && /^key /m.test(text)) r.sessionHasKey = true;
        if (r.sessionHasKey && r.saveTimer === null && live()) {
          r.saveTimer = setTimeout(() => { r.saveTimer = null; saveSession(r); }, kSaveDelayMs);
        }
        return true;
      },
    };
  }

  function wakeRun(r) {
    if (r.sleeping === null) return;
    const { resolve, timer } = r.sleeping;
    r.sleeping = null;
    if (timer !== null) clearTimeout(timer);
    resolve();
  }

  function readKeyLists(module) {
    codes = new Map();
    keyNames = new Map();
    for (let n = 1, name; (name = module._korvalen_dom_code_name(n)) !== 0; ++n) {
      codes.set(module.UTF8ToString(name), module._korvalen_dom_code_usage(n));
    }
    for (let n = 1, name; (name = module._korvalen_dom_key_name(n)) !== 0; ++n) {
      keyNames.set(module.UTF8ToString(name), n);
    }
  }

  // --- what the page shows outside the picture ------------------------------------------------

  function showState() {
    const r = run;
    const paused = r !== null && r.paused && started && !r.ended;
    $("pause").textContent = paused ? "Resume" : "Pause";
    $("pause").hidden = r !== null && r.ended;
    document.title = paused ? "KORVALEN (paused)" : "KORVALEN";
    listenForPads(started && r !== null && !r.ended && !r.paused);
    if (noticeTimer !== null) return;  // a notice stands until its time is up
    let state = "";
    // A pause shows in the picture (the module draws PAUSED over it), never over it here.
    if (r !== null && r.ended) {
      state = r.endText;
    } else if (r !== null && r.playback !== null) {
      state = "Playing a recording";
    }
    $("status").textContent = state;
  }

  // A message for the player in the status line, for a few seconds, with `element` after it.
  function notice(text, element, ms = kNoticeMs) {
    const status = $("status");
    status.textContent = text;
    if (element) status.append(" ", element);
    if (noticeTimer !== null) clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { noticeTimer = null; showState(); }, ms);
  }

  const capitalised = (text) => text.charAt(0).toUpperCase() + text.slice(1);

  function showSound(volume, muted) {
    $("sound").textContent = muted ? "Sound off" : "Sound on";
    $("sound").setAttribute("aria-pressed", muted ? "false" : "true");
    $("volume").textContent = volume + " %";
  }

  // The start panel: loading, then the keys and "press a key or tap to start", or why the page
  // cannot start.
  function showStartPanel() {
    if (failed || firstPictureMs < 0) return;
    if (started) {
      startPanel.hidden = true;
      return;
    }
    const touch = !pad.hidden;
    $("start-title").textContent = touch ? "Tap to start" : "Press a key or tap to start";
    $("start-keys").hidden = false;
  }

  function loadFailed(why) {
    failed = true;
    startPanel.hidden = false;
    startPanel.classList.add("failed");
    $("start-title").textContent = "KORVALEN could not start";
    $("start-reason").textContent = capitalised(why) + ".";
    $("start-reason").hidden = false;
    $("start-keys").hidden = true;
    $("retry").hidden = false;
    console.warn("korvalen: " + why);
  }

  async function explainMissingGlue() {
    let why = "the module's glue " + fileName(glueUrl) + " could not be loaded";
    try {
      const response = await fetch(glueUrl, { cache: "no-store" });
      why += response.ok ? " (it is not the page's glue)" : " (HTTP " + response.status + ")";
    } catch (error) {
      why += navigator.onLine ? " (the server does not answer)" : " (offline)";
    }
    loadFailed(why);
  }

  function begin() {
    if (started || failed) return;
    started = true;
    showStartPanel();
    startAudio();
    if (run !== null && run.host !== 0) run.module._korvalen_start(run.host);
    canvas.focus();
    showState();
  }

  // The model's picture, drawn last (`which` < 0) or now in a blink phase: { width, rgb }.
  function modelPicture(r, which) {
    const width = r.module._korvalen_picture_width(r.host, which);
    const at = r.module._korvalen_picture(r.host, which);
    return { width, rgb: r.module.HEAPU8.slice(at, at + width * 200 * 3) };
  }

  // After the program's end its host is gone: the page keeps what it last showed, and draws it
  // again (unscaled by the module, pixels as squares of the canvas) when the canvas changes size.
  function keepFinal(r) {
    try {
      const heads = [];
      for (let i = 0; r.module._korvalen_key_noted_at(r.host, i) >= 0; ++i) {
        heads.push(r.module._korvalen_key_noted_at(r.host, i));
      }
      r.final = { picture: modelPicture(r, -1), keysNotedAt: heads,
                  iterationHeads: r.module._korvalen_iteration_heads(r.host) };
    } catch (error) {  // a module that aborted may not answer
      r.final = null;
    }
  }

  function drawFinal(final) {
    const { width, rgb } = final.picture;
    const image = new ImageData(width, 200);
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      image.data[j] = rgb[i];
      image.data[j + 1] = rgb[i + 1];
      image.data[j + 2] = rgb[i + 2];
      image.data[j + 3] = 255;
    }
    const source = document.createElement("canvas");
    source.width = width;
    source.height = 200;
    source.getContext("2d").putImageData(image, 0, 0);
    const w = Math.min(canvas.width, Math.floor(canvas.height * 4 / 3));
    const h = Math.floor(w * 3 / 4);
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, Math.floor((canvas.width - w) / 2), Math.floor((canvas.height - h) / 2),
                      w, h);
  }

  function programEnded(r, status) {
    keepFinal(r);
    r.ended = true;
    recorded.ended = status;
    saveSession(r);
    r.endText = status !== 0 ? (r.told ? capitalised(r.told) + "." : "The program stopped.") :
                r.playback !== null ? "The recording has ended." : "The game is over.";
    const again = $("again");
    again.textContent = r.playback !== null ? "Play a game" : "Play again";
    again.hidden = false;
    setAudioWanted(false);
    showState();
    showSettings();
    if (!pad.contains(document.activeElement)) again.focus();
  }

  function programStopped(r, what) {
    console.error("korvalen: the program stopped: " + what);
    if (!r.ended) programEnded(r, 1);
  }

  function playAgain() {
    if (location.hash) history.replaceState(null, "", location.pathname + location.search);
    startRun(null);
    canvas.focus();
  }

  // --- drawing ------------------------------------------------------------------------------

  function blit(r, rgba, x, y, width, height, firstRow, endRow, borderRgb, whole, picture,
                pictureWidth) {
    const heap = r.module.HEAPU8;
    if (whole) {
      context.fillStyle = "#" + borderRgb.toString(16).padStart(6, "0");
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    const rows = endRow - firstRow;
    const pixels = new Uint8ClampedArray(heap.buffer, rgba + firstRow * width * 4, rows * width * 4);
    context.putImageData(new ImageData(pixels, width, rows), x, y + firstRow);
    if (firstPictureMs < 0) {
      firstPictureMs = performance.now();
      showStartPanel();
    }
    ++blits;
    if (testing) {
      // Each picture once, though a present puts it on the canvas in several runs of rows.
      const rgb = heap.subarray(picture, picture + pictureWidth * 200 * 3);
      const last = recorded.pictures[recorded.pictures.length - 1];
      if (!last || last.width !== pictureWidth || !last.rgb.every((v, i) => v === rgb[i])) {
        recorded.pictures.push({ width: pictureWidth, rgb: rgb.slice() });
        if (recorded.pictures.length > 64) recorded.pictures.splice(1, 1);  // keep the first
      }
    }
  }

  // --- the settings panel ---------------------------------------------------------------------

  // What the panel sets, numbered as the module numbers them (korvalen_setting).
  const Setting = { Scale: 0, Border: 1, PauseOnFocusLoss: 2 };
  const kScales = ["sharp", "integer", "smooth"];  // host::ScaleMode
  const kBorders = ["colour", "black"];            // host::BorderMode
  const kBattleKeys = ["up", "down", "left", "right", "fire"];  // host::BattleKey
  let picking = null;  // { battleKey, button } while the panel waits for a key to bind

  const runningHost = () => run !== null && run.host !== 0 && !run.ended && !run.dead ? run : null;

  // The panel shows the settings of the program that runs; with none running it has nothing to
  // change, and says so.
  function showSettings() {
    const r = runningHost();
    const panel = $("settings");
    for (const control of panel.querySelectorAll("select, input, button:not(#settings-close)")) {
      control.disabled = r === null;
    }
    $("settings-idle").hidden = r !== null;
    if (r === null) return;
    const m = r.module;
    $("scale").value = kScales[m._korvalen_setting(r.host, Setting.Scale)];
    $("border").value = kBorders[m._korvalen_setting(r.host, Setting.Border)];
    $("pause-on-focus-loss").checked = m._korvalen_setting(r.host, Setting.PauseOnFocusLoss) === 1;
    kBattleKeys.forEach((name, battleKey) => {
      const names = [];
      for (let i = 0, usage; (usage = m._korvalen_bound_key(r.host, battleKey, i)) !== 0; ++i) {
        const named = m._korvalen_key_name(usage);
        names.push(named !== 0 ? m.UTF8ToString(named) : "#" + usage);
      }
      $("keys-" + name).textContent = names.join(", ");
    });
  }

  function stopPicking() {
    if (picking === null) return;
    picking.button.textContent = "Add a key";
    picking.button.setAttribute("aria-pressed", "false");
    picking = null;
  }

  // The key that the panel waits for: bound to the battle key asked for. Esc gives up the wait
  // (it is fire's own key, which Default gives back), and Tab goes on to the next control, as the
  // page's focus key.
  function takePickedKey(event) {
    const r = runningHost();
    const usage = codes.get(event.code) ?? 0;
    const battleKey = picking.battleKey;
    stopPicking();
    if (event.code === "Tab") return;
    event.preventDefault();
    event.stopPropagation();
    if (r !== null && usage !== 0 && event.code !== "Escape") {
      r.module._korvalen_bind_key(r.host, battleKey, usage);
    }
    showSettings();
  }

  function bindSettings() {
    const panel = $("settings");
    const showPanel = (shown) => {
      panel.hidden = !shown;
      document.body.classList.toggle("settings-shown", shown);
      $("settings-toggle").setAttribute("aria-expanded", shown ? "true" : "false");
      if (!shown) stopPicking();
      showSettings();
      if (shown) $("scale").focus();
    };
    $("settings-toggle").addEventListener("click", () => showPanel(panel.hidden));
    $("settings-close").addEventListener("click", () => {
      showPanel(false);
      canvas.focus();
    });
    const choose = (setting, value) => {
      const r = runningHost();
      if (r !== null) r.module._korvalen_choose_setting(r.host, setting, value);
      showSettings();
    };
    $("scale").addEventListener("change",
                                () => choose(Setting.Scale, kScales.indexOf($("scale").value)));
    $("border").addEventListener("change",
                                 () => choose(Setting.Border, kBorders.indexOf($("border").value)));
    $("pause-on-focus-loss").addEventListener(
        "change", () => choose(Setting.PauseOnFocusLoss, $("pause-on-focus-loss").checked ? 1 : 0));
    kBattleKeys.forEach((name, battleKey) => {
      const add = $("add-" + name);
      add.addEventListener("click", () => {
        const again = picking !== null && picking.battleKey === battleKey;
        stopPicking();
        if (again) return;
        picking = { battleKey, button: add };
        add.textContent = "Press a key\u2026";
        add.setAttribute("aria-pressed", "true");
      });
      $("default-" + name).addEventListener("click", () => {
        stopPicking();
        const r = runningHost();
        if (r !== null) r.module._korvalen_bind_key(r.host, battleKey, 0);
        showSettings();
      });
    });
  }

  // --- sound ----------------------------------------------------------------------------------

  function audioRate() {
    return (window.AudioContext && window.AudioContext.prototype.createScriptProcessor)
        ? kSpeakerRate : 0;
  }

  // Sound starts at the player's first gesture, as browsers allow; before it the module drains
  // the queue by its clock.
  function startAudio() {
    if (audio !== null) {
      if (audio.wanted && audio.context.state === "suspended") resumeAudio();
      return;
    }
    if (audioRate() === 0) return;
    let audioContext;
    try {
      audioContext = new AudioContext({ sampleRate: kSpeakerRate, latencyHint: "interactive" });
    } catch (error) {
      return;
    }
    const node = audioContext.createScriptProcessor(kAudioBlockFrames, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const r = run;
      if (r === null || r.host === 0 || r.ended || r.dead) {
        out.fill(0);
        return;
      }
      const at = r.module._korvalen_render_audio(r.host, out.length) >> 2;
      out.set(r.module.HEAPF32.subarray(at, at + out.length));
      if (testing && recorded.firstSoundMs < 0) {
        const first = out.findIndex((x) => Math.abs(x) > 0.01);
        if (first >= 0) {
          recorded.firstSoundMs = performance.now() + 1000 * first / audioContext.sampleRate;
        }
      }
      if (testing && recorded.audio.length < 4096) {
        if (recorded.audioStartMs < 0) recorded.audioStartMs = performance.now();
        recorded.audio.push(out.slice());
      }
    };
    node.connect(audioContext.destination);
    audio = { context: audioContext, node, wanted: true };
    resumeAudio();
  }

  function resumeAudio() {
    audio.context.resume().catch(() => {
      const r = run;
      if (r !== null && r.host !== 0 && !r.dead) r.module._korvalen_audio_lost(r.host);
    });
  }

  // The module says whether anything is to sound: with nothing queued, or paused, the audio
  // context stops, and the page costs nothing while it waits.
  function setAudioWanted(wanted) {
    if (testing) recorded.audioChanges.push({ wanted, atMs: performance.now() });
    if (audio === null) return;
    audio.wanted = wanted;
    if (wanted) {
      resumeAudio();
    } else {
      audio.context.suspend().catch(() => {});
    }
  }

  // --- keys -----------------------------------------------------------------------------------

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0);
  }

  // event.code as the USB usage the module knows the key by, 0 for a key it has no name for.
  function usageOf(code) {
    return codes.get(code) ?? 0;
  }

  // event.key as a number: a named key's, or the code point of its one character, or 0.
  function keyNumber(key) {
    const named = keyNames.get(key);
    if (named !== undefined) return -named;
    if (typeof key !== "string" || key.length === 0) return 0;
    const character = key.codePointAt(0);
    return key.length === (character > 0xFFFF ? 2 : 1) ? character : 0;
  }

  // Full screen on or off, as the module asks within the key's or button's event.
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    const done = document.documentElement.requestFullscreen?.({ navigationUI: "hide" });
    // Esc fires in a battle: in full screen the page asks to keep it (held, it still leaves).
    done?.then(() => navigator.keyboard?.lock?.(["Escape"])).catch(() => {});
  }

  // The key of the event, for the program now, or (before the start) to start it.
  function onKeyDown(event) {
    const r = run;
    if (r === null || r.host === 0 || r.dead || r.ended || codes === null) return;
    if (picking !== null) {
      takePickedKey(event);
      return;
    }
    // On one of the page's buttons (reached with Tab), Enter and Space press that button; in the
    // settings panel every key is the panel's.
    if (event.target instanceof HTMLButtonElement && (event.key === "Enter" || event.key === " ") &&
        !event.altKey && !event.ctrlKey && !event.metaKey) {
      return;
    }
    if ($("settings").contains(event.target)) return;
    if (testing) recorded.lastKeyMs = performance.now();
    const usage = usageOf(event.code);
    const key = keyNumber(event.key);
    const modifiers = modifiersOf(event);
    if (!started) {
      // Any key but the browser's starts the page; it is not the program's. A host key does what
      // it does besides, but the pause key only starts it.
      const answer = r.module._korvalen_key_use(r.host, usage, key, modifiers);
      if ((answer & 0xFF) === Use.Browser) return;
      event.preventDefault();
      begin();
      const action = answer >> 8;
      if (action !== Action.None && action !== Action.TogglePause) {
        r.module._korvalen_act(r.host, action);
      }
      return;
    }
    startAudio();
    const use = r.module._korvalen_key_down(r.host, usage, key, modifiers, event.repeat ? 1 : 0) &
                0xFF;
    if (use === Use.Browser || use === Use.Shared) return;
    event.preventDefault();
  }

  function onKeyUp(event) {
    const r = run;
    if (r === null || r.host === 0 || r.dead || r.ended || codes === null) return;
    r.module._korvalen_key_up(r.host, usageOf(event.code));
  }

  function bindPad() {
    const coarse = matchMedia("(pointer: coarse)").matches && !matchMedia("(pointer: fine)").matches;
    const showPad = (shown) => {
      pad.hidden = !shown;
      document.body.classList.toggle("pad-shown", shown);
      showStartPanel();
    };
    showPad(coarse);
    $("pad-toggle").addEventListener("click", () => showPad(pad.hidden));
    // A touch on the picture of a device that has only touch brings the keys up.
    canvas.addEventListener("touchstart", () => { if (pad.hidden) showPad(true); },
                            { passive: true });
    for (const button of pad.querySelectorAll("button")) {
      const code = button.dataset.code;
      const key = button.dataset.key;
      let held = false;
      const release = () => {
        if (!held) return;
        held = false;
        button.classList.remove("held");
        const r = runningHost();
        if (r !== null) r.module._korvalen_key_up(r.host, usageOf(code));
      };
      button.addEventListener("pointerdown", (event) => {
        event.preventDefault();
        const r = runningHost();
        if (r === null || codes === null) return;
        if (!started) {
          begin();
          return;
        }
        startAudio();
        button.setPointerCapture?.(event.pointerId);
        held = true;
        button.classList.add("held");
        r.module._korvalen_key_down(r.host, usageOf(code), keyNumber(key), 0, 0);
      });
      button.addEventListener("pointerup", release);
      button.addEventListener("pointercancel", release);
      button.addEventListener("lostpointercapture", release);
    }
  }

  // --- gamepads ---------------------------------------------------------------------------------

  // The browser tells of a gamepad only by its state: while one is connected, the page reads the
  // pads once a frame and hands the module what changed. With none, nothing is read. While the
  // page listens for pads at all, the browser itself looks for them 60 times a second (2.5 % of
  // a core in headless Chromium): it listens only while the program plays, not before the start,
  // paused (where a pad's presses count for nothing) or after the end.
  const padsSeen = new Map();  // pad index -> { buttons: [pressed...], axes: [values...] }
  let padPolling = false;
  let padsListened = false;

  function standardPads() {
    let pads = [];
    try {
      pads = Array.from(navigator.getGamepads?.() ?? []);
    } catch (error) { /* no gamepads for this page */ }
    return pads.filter((pad) => pad && pad.connected !== false && pad.mapping === "standard");
  }

  function readPads() {
    const pads = standardPads();
    const r = runningHost();
    const present = new Set();
    for (const pad of pads) {
      present.add(pad.index);
      const seen = padsSeen.get(pad.index) ?? { buttons: [], axes: [] };
      padsSeen.set(pad.index, seen);
      pad.buttons.forEach((button, i) => {
        const pressed = typeof button === "object" ? button.pressed : button > 0.5;
        if (pressed === (seen.buttons[i] ?? false)) return;
        seen.buttons[i] = pressed;
        if (r === null) return;
        r.module._korvalen_pad_button(r.host, pad.index, i, pressed ? 1 : 0);
      });
      pad.axes.forEach((value, i) => {
        if (value === (seen.axes[i] ?? 0)) return;
        seen.axes[i] = value;
        if (r !== null) r.module._korvalen_pad_axis(r.host, pad.index, i, value);
      });
    }
    for (const index of [...padsSeen.keys()]) {
      if (present.has(index)) continue;
      padsSeen.delete(index);
      if (r !== null) r.module._korvalen_pad_gone(r.host, index);
    }
    padPolling = padsListened && pads.length > 0;
    if (padPolling) requestAnimationFrame(readPads);
  }

  function pollPads() {
    if (padPolling) return;
    padPolling = true;
    requestAnimationFrame(readPads);
  }

  function listenForPads(listen) {
    if (listen === padsListened) return;
    padsListened = listen;
    for (const kind of ["gamepadconnected", "gamepaddisconnected"]) {  // a pad gone: let go
      if (listen) {
        window.addEventListener(kind, pollPads);
      } else {
        window.removeEventListener(kind, pollPads);
      }
    }
    // Pads already connected are read again from where they stand.
    if (listen && standardPads().length > 0) pollPads();
  }

  function bindCanvasSize() {
    const resize = (width, height) => {
      width = Math.max(1, Math.round(width));
      height = Math.max(1, Math.round(height));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      canvasSize = [width, height];
      const r = run;
      if (r !== null && r.host !== 0 && !r.ended) {
        r.module._korvalen_resize(r.host, width, height);
        wakeRun(r);
      } else if (r !== null && r.ended && r.final) {
        drawFinal(r.final);
      }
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

  // --- the last session, kept; recordings, played ---------------------------------------------

  // Keeps the session of `r` as the last one: its lines so far and, while it goes on, the end
  // line of where it stands. A session that took no key leaves the last one as it was.
  function saveSession(r) {
    if (r.session === 0 || !r.sessionHasKey || r.dead) return;
    if (r.saveTimer !== null) {
      clearTimeout(r.saveTimer);
      r.saveTimer = null;
    }
    const end = r.ended ? "" : r.module.UTF8ToString(r.module._korvalen_session_end_line(r.session));
    const text = r.sessionText + end;  // the call above hands over the lines still waiting
    lastSessionInMemory = { text, startedAt: r.startedAt };
    try {
      localStorage.setItem(kLastSessionKey, text);
      localStorage.setItem(kLastSessionStartKey, r.startedAt.toISOString());
    } catch (error) {
      console.warn("korvalen: the last session cannot be kept in local storage: " + error.message);
    }
  }

  function lastSession() {
    if (run !== null && !run.ended) saveSession(run);
    if (lastSessionInMemory !== null) return lastSessionInMemory;
    try {
      const text = localStorage.getItem(kLastSessionKey);
      if (text !== null) {
        const start = localStorage.getItem(kLastSessionStartKey);
        return { text, startedAt: start !== null ? new Date(start) : new Date() };
      }
    } catch (error) { /* no storage: no session kept */ }
    return null;
  }

  function download() {
    const session = lastSession();
    if (session === null) {
      notice("No session has been played yet.");
      return;
    }
    const d = session.startedAt;
    const two = (n) => String(n).padStart(2, "0");
    const name = "korvalen-" + d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" +
                 two(d.getDate()) + "-" + two(d.getHours()) + two(d.getMinutes()) + ".txt";
    const url = URL.createObjectURL(new Blob([session.text], { type: "text/plain" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    notice("The last session is saved as " + name + ".");
  }

  function base64url(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  async function streamed(bytes, transform, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        reader.cancel();
        throw new RangeError("too large for a recording");
      }
      parts.push(value);
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const part of parts) { all.set(part, at); at += part.length; }
    return all;
  }

  // The link that plays `text`: the page's address, #play= and the recording as raw deflate in
  // base64url without padding.
  async function linkFor(text) {
    const packed = await streamed(new TextEncoder().encode(text),
                                  new CompressionStream("deflate-raw"), Infinity);
    return location.origin + location.pathname + "#play=" + base64url(packed);
  }

  // The recording in a #play= link; a LoadError with the reason when it holds none.
  async function recordingInLink(data) {
    if (!/^[A-Za-z0-9_-]+$/.test(data) || data.length % 4 === 1) {
      throw new LoadError("the link is damaged");
    }
    const binary = atob(data.replace(/-/g, "+").replace(/_/g, "/"));
    const packed = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    try {
      return await streamed(packed, new DecompressionStream("deflate-raw"),
                            kLargestRecordingBytes);
    } catch (error) {
      throw new LoadError(error instanceof RangeError ? "the link's recording is too large"
                                                      : "the link is cut short or damaged");
    }
  }

  async function share() {
    const session = lastSession();
    if (session === null) {
      notice("No session has been played yet.");
      return;
    }
    const link = await linkFor(session.text);
    lastLink = link;
    try {
      await navigator.clipboard.writeText(link);
      notice("The link to the last session is copied (" + link.length + " characters).");
    } catch (error) {
      // No clipboard for the page: the link, selected, to copy by hand.
      const field = document.createElement("input");
      field.readOnly = true;
      field.value = link;
      notice("The link to the last session:", field, 60000);
      field.select();
    }
  }

  async function playFile(file) {
    if (file.size > kLargestRecordingBytes) {
      notice(file.name + " is too large for a recording.");
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    startRun({ bytes, source: "file " + file.name });
  }

  function bindRecordings() {
    $("download").addEventListener("click", download);
    $("share").addEventListener("click", () => { share(); });
    const input = $("open-file");
    $("open").addEventListener("click", () => input.click());
    input.addEventListener("change", () => {
      if (input.files.length > 0) playFile(input.files[0]);
      input.value = "";
    });
    // A file dropped anywhere on the page plays.
    window.addEventListener("dragover", (event) => {
      if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
    });
    window.addEventListener("drop", (event) => {
      const file = event.dataTransfer?.files[0];
      if (!file) return;
      event.preventDefault();
      playFile(file);
    });
    window.addEventListener("pagehide", () => { if (run !== null) saveSession(run); });
  }

  // --- the page's own events ------------------------------------------------------------------

  function bindPage() {
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("keyup", onKeyUp, true);
    window.addEventListener("pointerdown", (event) => { if (event.isTrusted) startAudio(); }, true);
    startPanel.addEventListener("pointerdown", (event) => {
      if (failed || event.button > 0) return;
      event.preventDefault();
      begin();
    });
    $("retry").addEventListener("click", () => location.reload());
    $("again").addEventListener("click", playAgain);
    document.addEventListener("visibilitychange", () => {
      const r = run;
      if (r !== null && r.host !== 0 && !r.ended) {
        r.module._korvalen_set_hidden(r.host, document.hidden ? 1 : 0);
        if (document.hidden) saveSession(r);
      }
      if (testing && r !== null && r.host !== 0) {
        recorded.visibility.push({ hidden: document.hidden, title: document.title,
                                   heads: r.module._korvalen_iteration_heads(r.host) });
      }
    });
    const focused = (yes) => {
      const r = run;
      if (r !== null && r.host !== 0 && !r.ended) r.module._korvalen_set_focused(r.host, yes);
    };
    window.addEventListener("blur", () => focused(0));
    window.addEventListener("focus", () => focused(1));
    document.addEventListener("fullscreenchange", () => {
      const r = runningHost();
      if (r !== null) r.module._korvalen_set_full_screen(r.host, document.fullscreenElement ? 1 : 0);
    });
    // The buttons are the host keys' actions; the pause button before the start starts the page.
    const button = (id, action) => $(id).addEventListener("click", () => {
      const r = runningHost();
      if (r === null) {
        if (action === Action.ToggleFullScreen) toggleFullScreen();
        return;
      }
      if (action === Action.TogglePause && !started) {
        begin();
        return;
      }
      r.module._korvalen_act(r.host, action);
    });
    button("pause", Action.TogglePause);
    button("sound", Action.ToggleMute);
    button("quieter", Action.VolumeDown);
    button("louder", Action.VolumeUp);
    button("full", Action.ToggleFullScreen);
    // The buttons take no focus from a click, so that Enter and Space go on going to the game;
    // Tab still reaches them.
    for (const button of document.querySelectorAll("#bar button, #settings button")) {
      button.addEventListener("mousedown", (event) => event.preventDefault());
    }
    // No long-press menu on the picture and the controls.
    for (const element of [canvas, startPanel, $("bar"), pad]) {
      element.addEventListener("contextmenu", (event) => event.preventDefault());
    }
    bindPad();
    bindSettings();
    bindCanvasSize();
    bindRecordings();
  }

  // --- for the tests and the figures ----------------------------------------------------------

  function base64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  const current = () => run.module;
  // What the tests read of the running program, or what it left when it ended.
  const reading = (live, final) => run.ended ? (run.final ? final(run.final) : null) : live();
  window.korvalenPage = {
    figures() {
      return { firstPictureMs, blits, started,
               audioRunning: audio !== null && audio.context.state === "running",
               audioStartMs: recorded.audioStartMs, lastKeyMs: recorded.lastKeyMs,
               firstSoundMs: recorded.firstSoundMs, audioBlockFrames: kAudioBlockFrames,
               outputLatencyS: audio ? (audio.context.outputLatency || 0) : 0,
               baseLatencyS: audio ? (audio.context.baseLatency || 0) : 0,
               audioChanges: recorded.audioChanges };
    },
    // Readings for the tests, in base64 so that they cross the test driver whole.
    recordedPictures: () => recorded.pictures.map((p) => ({ width: p.width, rgb: base64(p.rgb) })),
    recordedTimesOfDay: () => recorded.timesOfDay,
    recordedVisibility: () => recorded.visibility,
    endStatus: () => recorded.ended,
    playing: () => run !== null && run.playback !== null,
    keysPending: () => reading(() => current()._korvalen_keys_pending(run.host), () => 0),
    iterationHeads: () => reading(() => current()._korvalen_iteration_heads(run.host),
                                  (final) => final.iterationHeads),
    stackPointer: () => current().stackSave(),
    keysNotedAt() {
      return reading(() => {
        const heads = [];
        for (let i = 0; current()._korvalen_key_noted_at(run.host, i) >= 0; ++i) {
          heads.push(current()._korvalen_key_noted_at(run.host, i));
        }
        return heads;
      }, (final) => final.keysNotedAt);
    },
    waitingForKey: () => run !== null && run.host !== 0 && !run.ended &&
                         current()._korvalen_waiting_for_key(run.host) === 1,
    recordedAudio() {
      const frames = recorded.audio.reduce((sum, block) => sum + block.length, 0);
      const all = new Float32Array(frames);
      let at = 0;
      for (const block of recorded.audio) { all.set(block, at); at += block.length; }
      return { rate: audio ? audio.context.sampleRate : 0, samples: base64(new Uint8Array(all.buffer)) };
    },
    picture(which) {
      const p = reading(() => modelPicture(run, which), (final) => final.picture);
      return { width: p.width, rgb: base64(p.rgb) };
    },
    lastSession: () => { const s = lastSession(); return s === null ? null : s.text; },
    linkFor,
    lastLink: () => lastLink,
  };

  // --- the start --------------------------------------------------------------------------

  async function boot() {
    try { localStorage.removeItem(kOldSettingsKey); } catch (error) { /* no storage */ }
    bindPage();
    let playback = null;
    const play = location.hash.match(/^#play=(.*)$/s);
    if (play !== null) {
      try {
        playback = { bytes: await recordingInLink(play[1]), source: "link's recording" };
      } catch (error) {
        notice(capitalised(error instanceof LoadError ? error.message : String(error)) +
               ": it plays nothing, and a new game starts.");
      }
    }
    startRun(playback);
    canvas.focus();
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      window.addEventListener("load", () => {
        navigator.serviceWorker.register("sw.js").catch((error) => {
          console.warn("korvalen: the page will not work offline: " + error.message);
        });
      });
    }
  }

  // After the module's glue, the script deferred after this one.
  if (document.readyState === "complete") {
    boot();
  } else {
    document.addEventListener("DOMContentLoaded", boot);
  }
})();
