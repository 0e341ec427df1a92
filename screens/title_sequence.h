#pragma once
// The title sequence: six phases of the emblem and the name, no key read.

namespace platform {
class Services;
}

namespace screens {

// The line-drawn emblem, its fills and the three flashing cycles; reads no key.
void titleSequence(platform::Services& io);

}  // namespace screens
