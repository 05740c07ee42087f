// The content hash through OpenSSL's digest interface.
#include "core/content_hash.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <openssl/evp.h>
#include <string_view>

#include "core/loaded_show.h"
#include "core/presentation.h"

namespace core {

namespace {

class Sha256 {
  public:
    Sha256() : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
    }
    void add(const void* data, size_t length) { EVP_DigestUpdate(m_context.get(), data, length); }
    void add(std::string_view text) { add(text.data(), text.size()); }
    // A length first, so that no two sequences of parts hash alike.
    void add_part(std::string_view part) {
        add_number(static_cast<int64_t>(part.size()));
        add(part);
    }
    void add_number(int64_t n) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(n) >> (8 * i));
        add(bytes, sizeof bytes);
    }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest, &length);
        static const char* const kDigits = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < length; ++i) {
            out += kDigits[digest[i] >> 4];
            out += kDigits[digest[i] & 15];
        }
        return out;
    }

  private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> m_context;
};

} // namespace

std::string show_content_hash(LoadedShow& show) {
    const Presentation& p = show.presentation();
    Sha256 hash;
    hash.add_number(p.first_slide);
    for (const Slide* s = p.slides; s; s = s->next) {
        hash.add_number(s->number);
        hash.add_part(s->file_name ? s->file_name : "");
        for (const Control* c = s->controls; c; c = c->next) {
            for (int64_t field :
                 {int64_t{c->kind}, int64_t{c->number}, int64_t{c->x1}, int64_t{c->y1},
                  int64_t{c->x2}, int64_t{c->y2}, int64_t{c->target}, int64_t{c->delay}})
                hash.add_number(field);
            hash.add_part(c->command ? c->command : "");
        }
        hash.add_number(-1); // the slide's controls end
    }
    // Each slide by the digest of its bytes, each distinct piece of the bytes the show read
    // hashed once however many slides show it: a show of 32,767 slides over a hundred files
    // hashes a hundred files.
    std::map<std::pair<const char*, size_t>, std::string> digests;
    for (const Slide* s = p.slides; s; s = s->next) {
        const SlideBytes& read = show.slide(*s);
        const std::string_view bytes = read.opened() ? read.bytes : std::string_view();
        auto [digest, first] = digests.try_emplace({bytes.data(), bytes.size()});
        if (first) {
            Sha256 own;
            own.add(bytes);
            digest->second = own.hex();
        }
        hash.add_part(digest->second);
    }
    return hash.hex();
}

std::string sha256_hex(const std::string& bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.hex();
}

} // namespace core
