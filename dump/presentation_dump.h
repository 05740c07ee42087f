// lumidump: a presentation file listed as text, record by record.
#pragma once

#include <cstdio>
#include <string>

namespace core {
struct ReadFault;
}

namespace dump {

// Lists the records of an open presentation stream on `out`, from the first slide line to the
// closing line or the point of damage, and closes the stream; 0 after a complete listing of a
// presentation the other programs can read. The damage, if any, is described in `fault`.
int dump_listing(FILE* in, FILE* out, core::ReadFault* fault = nullptr);

// Lists the presentation `name`; 0 after a complete listing, 1 otherwise.
int dump_main(const std::string& name);

} // namespace dump
