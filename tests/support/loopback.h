// Ports on 127.0.0.1 for the servers a test starts itself (a broker, a web server).
#pragma once

namespace testing_support {

// A TCP port on the loopback that nobody listens on at the moment of the call.
int free_loopback_port();

// True when something accepts connections on the loopback's `port`.
bool loopback_port_answers(int port);

} // namespace testing_support
