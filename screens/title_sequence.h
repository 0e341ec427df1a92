#pragma once
// The title sequence: six phases of the emblem and the name, no key read.

namespace machine {
class Services;
}

namespace screens {

// The line-drawn emblem, its fills and the three flashing cycles; reads no key.
void titleSequence(machine::Services& io);

}  // namespace screens
