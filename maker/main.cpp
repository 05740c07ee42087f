// lumimake: makes a self-running presentation.
#include "self_running_maker.h"

int main(int argc, char** argv) {
    return maker::maker_main(argc, argv);
}
