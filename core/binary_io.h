// Little-endian primitives through which every binary file is read and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace core {

// Each reader fails (returns false) at the first short read and leaves the value unchanged.
bool read_u8(FILE* f, uint8_t& value);
bool read_i16(FILE* f, int16_t& value);
bool read_i32(FILE* f, int32_t& value);

// Reads a zero-terminated text into a buffer of the given capacity (terminator included).
// False when the file ends first or the text does not fit; the buffer is terminated either way.
bool read_text(FILE* f, char* buffer, size_t capacity);

// Writes little-endian values and keeps a sticky error: after the first failed write nothing
// more is written, and ok() tells the caller once, at the end.
class BinaryWriter {
  public:
    explicit BinaryWriter(FILE* f) : m_file(f) {}
    void u8(uint8_t value);
    void i16(int16_t value);
    void i32(int32_t value);
    void bytes(const void* data, size_t length);
    // Writes a text followed by its terminating zero.
    void text(const char* text);
    // Flushes the stream; part of the sticky error.
    void flush();
    bool ok() const { return m_ok; }
    // The host's reason for the first failed write ("File too large"), empty while none failed.
    const std::string& failure() const { return m_failure; }

  private:
    void fail();
    FILE* m_file;
    bool m_ok = true;
    std::string m_failure;
};

// Encodes a 32-bit value little-endian into four bytes.
void encode_i32(int32_t value, uint8_t out[4]);

} // namespace core
