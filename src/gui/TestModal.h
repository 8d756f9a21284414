#pragma once

// Test-only automation of modal boxes. With ILVEX_TEST_MODAL=<answer>[:<ms>]
// in the environment, a repeating timer (every ms, 50 by default) answers the
// application's active modal widget: a message box gets a button clicked
// ("accept": its accept or yes button, "reject": its escape, reject or no
// button, any other text: the button whose text, without its mnemonic
// ampersands, equals it), any other dialog is accepted or rejected. Each
// answer is logged as the warning "test-modal: <title> | <text> -> <answer>",
// so that a test can see which box came up with which text. Tests of code
// that shows modal boxes have nobody to press a button; without the variable
// nothing is installed and boxes wait for a person.

namespace Ilvex::GUI {

// Starts the timer when the variable is set and an application object
// exists; later calls while it runs do nothing. The answer is read from the
// variable on every tick, so a test may change it between boxes. Main thread
// only.
void installTestModalHook();

} // namespace Ilvex::GUI
