// The BIOS key queue, fed by whichever input source is active.
#pragma once

#include <cstdint>

namespace platform::bios {

// Where keys and mouse events come from: the console, a window, a terminal, or a script.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Takes in what has happened since the last call. `waiting` says the program has nothing to
    // do until input arrives, so a source may block briefly (and a script may run out).
    virtual void pump(bool waiting) = 0;
    // Keeps the source alive during waits that look at no input (a window answers its system).
    virtual void idle() {}
    // True once no more input can ever come (standard input at its end).
    virtual bool ended() const { return false; }
};

// Installs the active source; nullptr brings back the console (standard input).
void set_input_source(InputSource* source);
InputSource& input_source();

// Adds a key to the end of the queue.
void push_key(uint16_t code);

// True when a key is waiting; takes in pending input first.
bool key_waiting();

// Waits for a key and takes it from the queue; 0 when the input has ended and none can come.
uint16_t read_key_code();

// Empties the queue.
void drop_keys();

} // namespace platform::bios
