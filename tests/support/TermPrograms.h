// The ways in and out of a game in varnok-term running in a tmux pane.
#pragma once

#include <string>
#include <vector>

#include "support/TmuxSession.h"

// The pane's rows, each padded to the screen's width (tmux leaves out trailing blanks), and
// as many as the screen has.
std::vector<std::string> paneRows(const std::string &text);
// The title screen shows its buttons; false after timeoutMs.
bool waitForTitleScreen(const tmuxSession &session, int timeoutMs = 10000);
// Quits the game in the pane as a player does: Q and yes, past the high scores, no name for the
// recording (it becomes "LastRecording.varnokrec"), then Quit on the title screen. Expects the
// program to end with status 0.
void quitToTheTitleAndEnd(const tmuxSession &session);
