// Content streams packed for a PDF: zlib at the level and strategy chosen by measurement,
// pages packed side by side on the machine's cores.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace exporter {

// zlib's level and strategy for every stream we write (measured: see the README).
inline constexpr int kDeflateLevel = 4;
inline constexpr int kDeflateStrategy = 1; // Z_FILTERED

// The text deflated (FlateDecode, zlib's format).
std::string deflated(const std::string& text);

// Streams given in order, deflated in batches of as many as there are cores (and at most
// `batch_bytes` of text held at once), handed back in the same order: the bytes are those of
// deflated() one by one, on any number of cores.
class StreamPacker {
  public:
    explicit StreamPacker(size_t batch_bytes = size_t{64} << 20);
    void add(std::string text);
    // Every stream added, deflated, in order; the packer is spent after it.
    std::vector<std::string> finish();

  private:
    void pack_waiting();

    size_t m_batch_bytes;
    size_t m_threads;
    size_t m_waiting_bytes = 0;
    size_t m_first_waiting = 0;
    std::vector<std::string> m_streams;
};

} // namespace exporter
