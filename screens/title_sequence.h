#pragma once

namespace platform {
class Services;
}

namespace screens {

// The line-drawn emblem, its fills and the three flashing cycles; reads no key.
void titleSequence(platform::Services& io);

}  // namespace screens
