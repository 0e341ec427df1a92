"""The test harness: driving korvalen-headless (runner, winning_player) and the real window under
Xvfb (x_session, x_capture, xtest_keys, frame_log, model_pictures, game_states, sound_analysis).

Found through PYTHONPATH, which CTest and the scripts that use it set to the tools/ folder.
"""
