"""The speaker in the page: the first tones, the beep pair of a full number line, as Web Audio
plays them, read from what the page's audio callback handed to the browser."""

import unittest

from harness import sound_analysis
from web_pictures import OnePage

TICK_SECONDS = 32 / 582.6


class FirstTones(OnePage):
    start_at_open = False

    def test_a_full_number_line_beeps_1000_then_500_hz_for_a_tick_each_without_a_gap(self):
        b = self.browser
        self.assertFalse(b.figures()["audioRunning"], "no sound before the player starts")
        b.start()
        b.wait_for(lambda: b.figures()["audioStartMs"] >= 0, 10,
                   "the sound started by the key that started the page")
        # 256 characters into the number input: the last one does not fit in the line of 255.
        for start in range(0, 256, 8):
            for _ in range(8):
                b.key("0")
            b.settle_keys()
        b.wait_for_key_wait()
        # Until the browser has played the beep to its end and a quarter second after it.
        b.wait_for(lambda: sound_analysis.sound_ended(b.recorded_audio()[1]), 10,
                   "the beep played")
        rate, samples = b.recorded_audio()
        self.assertEqual(rate, 48000)
        freq_a, length_a, freq_b, length_b, silence = sound_analysis.two_tones(samples, rate)
        for name, got, want in (("first tone", freq_a, 1000), ("second tone", freq_b, 500),
                                ("first length", length_a, TICK_SECONDS),
                                ("second length", length_b, TICK_SECONDS)):
            self.assertLessEqual(abs(got - want), 0.01 * want, "%s: %.5f" % (name, got))
        self.assertLess(abs(silence), 0.001, "%.2f ms between the tones" % (silence * 1000))
        print("beep: %.1f Hz for %.2f ms, %.1f Hz for %.2f ms, %.2f ms between"
              % (freq_a, length_a * 1000, freq_b, length_b * 1000, silence * 1000))


if __name__ == "__main__":
    unittest.main()
