// The top-level loop that serves the next-game requests.
#pragma once

// Runs the top-level loop until the request is to quit.
void tavrinMain();
