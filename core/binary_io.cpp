// Little-endian reading and writing with a stop at the first short read or failed write.
#include "core/binary_io.h"

#include <cstring>

#include "platform/dos/host_files.h"

namespace core {

// Builds and splits multi-byte values with shifts, low byte first, so the host's own byte order
// has no effect. The number readers assign their result after the last byte has arrived, and
// BinaryWriter sends its values through bytes, which tests the sticky error before writing.
// getc_unlocked takes no stream lock, so no other thread may use the same stream during a read.
bool read_u8(FILE* f, uint8_t& value) {
    int c = getc_unlocked(f);
    if (c == EOF) return false;
    value = static_cast<uint8_t>(c);
    return true;
}

bool read_i16(FILE* f, int16_t& value) {
    int lo = getc_unlocked(f);
    if (lo == EOF) return false;
    int hi = getc_unlocked(f);
    if (hi == EOF) return false;
    // Bytes FE FF combine to 0xFFFE, which the signed cast turns into -2.
    value = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    return true;
}

bool read_i32(FILE* f, int32_t& value) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        int c = getc_unlocked(f);
        if (c == EOF) return false;
        // Widened to unsigned first, so a top byte of 0x80 or more is not shifted into the sign
        // bit of an int.
        v |= static_cast<uint32_t>(c) << (8 * i);
    }
    value = static_cast<int32_t>(v);
    return true;
}

bool read_text(FILE* f, char* buffer, size_t capacity) {
    size_t length = 0;
    for (;;) {
        int c = getc_unlocked(f);
        if (c == EOF) break;
        if (c == 0) {
            buffer[length] = '\0';
            return true;
        }
        // Keeps room for the terminator: capacity 4 holds three characters. The character that did
        // not fit has already been taken from the file. Capacity must be at least 1.
        if (length + 1 >= capacity) break;
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    return false;
}

void BinaryWriter::bytes(const void* data, size_t length) {
    if (!m_ok || length == 0) return;
    if (std::fwrite(data, 1, length, m_file) != length) fail();
}

void BinaryWriter::fail() {
    // The reason is taken at once: later calls (fclose, a rename) overwrite it.
    m_ok = false;
    m_failure = platform::dos::last_failure();
}

void BinaryWriter::u8(uint8_t value) {
    bytes(&value, 1);
}

void BinaryWriter::i16(int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    bytes(b, 2);
}

void BinaryWriter::i32(int32_t value) {
    uint8_t b[4];
    encode_i32(value, b);
    bytes(b, 4);
}

void BinaryWriter::text(const char* text) {
    bytes(text, std::strlen(text) + 1);
}

void BinaryWriter::flush() {
    if (m_ok && std::fflush(m_file) != 0) fail();
}

void encode_i32(int32_t value, uint8_t out[4]) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace core
