// zlib's deflate over whole streams, and a batch of streams deflated on threads of their own.
#include "exporter/pdf_streams.h"

#include <algorithm>
#include <thread>
#include <zlib.h>

namespace exporter {

std::string deflated(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, kDeflateLevel, Z_DEFLATED, 15, 8, kDeflateStrategy);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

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
    auto pack = [this, first](size_t i) { m_streams[first + i] = deflated(m_streams[first + i]); };
    if (count == 1) {
        pack(0);
    } else {
        std::vector<std::thread> threads;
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
