// zlib's deflate over whole streams, and a batch of streams deflated on threads of their own.
#include "exporter/pdf_streams.h"

#include <algorithm>
#include <new>
#include <thread>
#include <zlib.h>

namespace exporter {

// Compresses texts into zlib streams, singly or in parallel batches. StreamPacker keeps its
// streams in one vector in the order they were added: those before m_first_waiting are packed, the
// rest are still plain text. add() packs the waiting ones once there is one for each thread or
// enough bytes, and finish() packs what is left and hands the vector over.
std::string deflated(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, 15, 8, kDeflateStrategy) != Z_OK)
        throw std::bad_alloc();
    std::string out(deflateBound(&z, text.size()), '\0');
    size_t written = 0, at = 0;
    // zlib counts in 32 bits: a text or a stream past 1 GB goes in parts.
    constexpr size_t kPart = size_t{1} << 30;
    int status = Z_OK;
    while (status == Z_OK) {
        if (z.avail_in == 0) {
            const size_t part = std::min(kPart, text.size() - at);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
            z.avail_in = static_cast<uInt>(part);
            at += part;
        }
        if (written == out.size()) out.resize(out.size() + kPart / 16);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(std::min(kPart, out.size() - written));
        const uInt room = z.avail_out;
        // Z_FINISH goes with the last part: a 2.5 GiB text is fed as 1, 1 and 0.5 GiB, while a
        // short or empty text finishes on the first turn.
        status = deflate(&z, at == text.size() ? Z_FINISH : Z_NO_FLUSH);
        written += room - z.avail_out;
    }
    deflateEnd(&z);
    // Any other status means the stream is incomplete, so it is thrown away rather than returned
    // cut short.
    if (status != Z_STREAM_END) throw std::bad_alloc();
    out.resize(written);
    return out;
}

// hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
StreamPacker::StreamPacker(size_t batch_bytes)
    : m_batch_bytes(batch_bytes),
      m_threads(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16)) {}

void StreamPacker::add(std::string text) {
    m_waiting_bytes += text.size();
    m_streams.push_back(std::move(text));
    if (m_streams.size() - m_first_waiting >= m_threads || m_waiting_bytes >= m_batch_bytes)
        pack_waiting();
}

std::vector<std::string> StreamPacker::finish() {
    pack_waiting();
    return std::move(m_streams);
}

void StreamPacker::pack_waiting() {
    const size_t first = m_first_waiting, count = m_streams.size() - first;
    if (count == 0) return;
    // Each call touches only its own element and the vector does not grow until the threads are
    // joined, so no lock is needed.
    auto pack = [this, first](size_t i) { m_streams[first + i] = deflated(m_streams[first + i]); };
    if (count == 1) {
        pack(0);
    } else {
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread packs stream 0 itself: a batch of 8 starts 7
        // threads.
        for (size_t i = 1; i < count; ++i)
            threads.emplace_back(pack, i);
        pack(0);
        for (std::thread& t : threads)
            t.join();
    }
    m_first_waiting = m_streams.size();
    m_waiting_bytes = 0;
}

} // namespace exporter
