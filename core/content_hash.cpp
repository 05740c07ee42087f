// The content hash through OpenSSL's digest interface.
#include "core/content_hash.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <openssl/evp.h>

#include "core/presentation.h"
#include "core/slide_opening.h"
#include "core/slide_walk.h"

namespace core {

namespace {

class Sha256 {
  public:
    Sha256() : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
    }
    void add(const void* data, size_t length) { EVP_DigestUpdate(m_context.get(), data, length); }
    void add(const std::string& text) { add(text.data(), text.size()); }
    // A length first, so that no two sequences of parts hash alike.
    void add_part(const std::string& part) {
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

struct NoDrawing {
    void extents(int16_t, int16_t) {}
    void vector(SlidePoint, SlidePoint) {}
    void colour(int) {}
    void fill(const SlidePoint*, int) {}
};

// A compiled slide's bytes: from its offset to its end record.
std::string compiled_slide_bytes(FILE* file, int32_t offset) {
    if (!file || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) return {};
    NoDrawing none;
    walk_slide(file, none);
    long end = std::ftell(file);
    if (end <= offset || std::fseek(file, offset, SEEK_SET) != 0) return {};
    std::string bytes(static_cast<size_t>(end - offset), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    return bytes;
}

std::string slide_bytes(const Presentation& p, const Slide& slide, const std::string& name) {
    if (p.compiled) return compiled_slide_bytes(p.file, slide.data_offset);
    OpenedSlide opened = open_slide(name, slide.file_name ? slide.file_name : "");
    std::string bytes;
    if (opened.file) {
        if (!read_slide_bytes(opened, bytes)) bytes.clear();
        std::fclose(opened.file);
    }
    return bytes;
}

} // namespace

std::string show_content_hash(const Presentation& p, const std::string& presentation_name) {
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
    for (const Slide* s = p.slides; s; s = s->next)
        hash.add_part(slide_bytes(p, *s, presentation_name));
    return hash.hex();
}

std::string sha256_hex(const std::string& bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.hex();
}

} // namespace core
