#include "host/web/local_storage_settings_store.h"

#include <emscripten.h>

namespace host {

namespace {

// Local storage, by keys given as UTF-8 bytes. What a call reads, or the reason it failed, is
// held by the page until the module takes it (heldLength, takeHeld).
// clang-format off
// The text at `key`: its length in UTF-8 bytes, held; -1 when there is none; -2 when local
// storage cannot be read (the reason held).
EM_JS(int, storageGet, (const char* key, int keyLength), {
  try {
    const text = localStorage.getItem(UTF8ToString(key, keyLength));
    if (text === null) return -1;
    Module.korvalenStorageHeld = new TextEncoder().encode(text);
    return Module.korvalenStorageHeld.length;
  } catch (error) {
    Module.korvalenStorageHeld = new TextEncoder().encode(String(error && error.message || error));
    return -2;
  }
});
// 1 when `key` holds a text, 0 when not, -2 when local storage cannot be read (the reason held).
EM_JS(int, storageHas, (const char* key, int keyLength), {
  try {
    return localStorage.getItem(UTF8ToString(key, keyLength)) === null ? 0 : 1;
  } catch (error) {
    Module.korvalenStorageHeld = new TextEncoder().encode(String(error && error.message || error));
    return -2;
  }
});
// Puts `text` at `key`: 1 when done, -2 when not (the reason held).
EM_JS(int, storageSet, (const char* key, int keyLength, const char* text, int textLength), {
  try {
    localStorage.setItem(UTF8ToString(key, keyLength), UTF8ToString(text, textLength));
    return 1;
  } catch (error) {
    Module.korvalenStorageHeld = new TextEncoder().encode(String(error && error.message || error));
    return -2;
  }
});
// Puts the text at `from` at `to` as well: 1 when done, -2 when not (the reason held).
EM_JS(int, storageCopy, (const char* from, int fromLength, const char* to, int toLength), {
  try {
    const text = localStorage.getItem(UTF8ToString(from, fromLength));
    localStorage.setItem(UTF8ToString(to, toLength), text === null ? "" : text);
    return 1;
  } catch (error) {
    Module.korvalenStorageHeld = new TextEncoder().encode(String(error && error.message || error));
    return -2;
  }
});
EM_JS(int, storageHeldLength, (), {
  return Module.korvalenStorageHeld ? Module.korvalenStorageHeld.length : 0;
});
EM_JS(void, storageTakeHeld, (char* to), {
  if (Module.korvalenStorageHeld) HEAPU8.set(Module.korvalenStorageHeld, to);
  Module.korvalenStorageHeld = null;
});
// clang-format on

std::string takeHeld() {
  std::string text(static_cast<std::size_t>(storageHeldLength()), '\0');
  storageTakeHeld(text.data());
  return text;
}

int keyLength(std::string_view key) {
  return static_cast<int>(key.size());
}

}  // namespace

std::string LocalStorageSettingsStore::where() const {
  return "local storage " + std::string(kKey);
}

StoredSettingsText LocalStorageSettingsStore::read() {
  StoredSettingsText stored;
  const int length = storageGet(kKey.data(), keyLength(kKey));
  if (length == -1) return stored;
  if (length < 0) {
    stored.state = StoredSettingsText::State::Unreadable;
    stored.problem = takeHeld();
    return stored;
  }
  stored.state = StoredSettingsText::State::Kept;
  stored.text = takeHeld();
  return stored;
}

SettingsStoreResult LocalStorageSettingsStore::write(std::string_view text) {
  if (storageSet(kKey.data(), keyLength(kKey), text.data(), static_cast<int>(text.size())) == 1) {
    return SettingsStoreResult{true, {}};
  }
  return SettingsStoreResult{false, takeHeld()};
}

SettingsStoreResult LocalStorageSettingsStore::keepAside() {
  // As many names as a player could fill; past them, the text is not kept aside.
  constexpr int kMostAsides = 1000;
  for (int n = 0; n < kMostAsides; ++n) {
    const std::string name = asideName(kKey, n);
    const int has = storageHas(name.data(), keyLength(name));
    if (has == 1) continue;
    if (has == 0 && storageCopy(kKey.data(), keyLength(kKey), name.data(), keyLength(name)) == 1) {
      return SettingsStoreResult{true, name};
    }
    return SettingsStoreResult{false, takeHeld()};
  }
  return SettingsStoreResult{false, "every name for a copy is taken"};
}

}  // namespace host
