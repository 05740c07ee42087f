// Keys of the text-window kit: 16-bit codes with hot keys served first and keys pushed back.
#pragma once

#include <cstdint>
#include <map>

namespace platform::textui {

using HotKeyRoutine = void (*)();
using HotKeyTable = std::map<uint16_t, HotKeyRoutine>;

// Binds a key to a routine that runs whenever the key is read; unbinding takes it away.
void bind_hot_key(uint16_t code, HotKeyRoutine routine);
void unbind_hot_key(uint16_t code);

// The whole table, saved and put back around code that binds keys of its own.
HotKeyTable save_hot_keys();
void restore_hot_keys(const HotKeyTable& table);

// Waits for a key: a pushed key first, given as it is, else the keyboard. A hot key read from
// the keyboard runs its routine and the result is 0; otherwise the key's code. 0 also when the
// input has ended.
uint16_t read_text_key();

// True when a pushed key or a keyboard key is waiting.
bool text_key_waiting();

// Keys put in front of the keyboard's, read first in the order pushed; and dropped again.
void push_key(uint16_t code);
void drop_pushed_keys();

} // namespace platform::textui
