// lumidump: lists a presentation file.
#include "presentation_dump.h"

int main(int argc, char** argv) {
    return dump::dump_main(argc, argv);
}
