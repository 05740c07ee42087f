// The fleet's channel on an MQTT broker (libmosquitto, its own thread): a retained status on
// lumivox/DEVICE/status with a last will, commands taken from lumivox/DEVICE/command, pictures
// sent on lumivox/DEVICE/screenshot. A broker that is down or goes away costs the caller nothing:
// the channel connects again in the background, waiting longer after each failure.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace fleet {

// Where the broker is: mqtt://HOST[:PORT][/] (1883) or mqtts://HOST[:PORT][/] (8883, checked
// against the system's certificates).
struct BrokerAddress {
    std::string host;
    int port = 1883;
    bool tls = false;
};

// Reads a broker's URL; false with the reason. A user or password in it is refused: they come
// from a file, never the command line.
bool parse_broker_url(const std::string& url, BrokerAddress& address, std::string& problem);

// Reads an --mqtt-auth file: the user on its first line, the password on the second; false with
// the reason.
bool read_broker_login(const std::string& path, std::string& user, std::string& password,
                       std::string& problem);

// True for a device name that can stand in a topic: no /, + or #, not empty.
bool valid_device_name(const std::string& name);

class MqttChannel {
  public:
    MqttChannel();
    ~MqttChannel();
    MqttChannel(const MqttChannel&) = delete;
    MqttChannel& operator=(const MqttChannel&) = delete;

    // Starts connecting in the background with the last will `will` (retained on the status
    // topic); false with the reason only when the library refuses the settings.
    bool start(const BrokerAddress& address, const std::string& user, const std::string& password,
               const std::string& device, const std::string& will, std::string& problem);

    // The retained status, sent now when connected and again after each reconnection.
    void publish_status(const std::string& json);

    // A picture on the screenshot topic; dropped when the broker is not there.
    void publish_screenshot(const std::vector<uint8_t>& png);

    // The oldest command not yet taken, as sent (surrounding blanks removed).
    std::optional<std::string> next_command();

    // Sends `last` as the status and leaves the broker in order.
    void stop(const std::string& last);

  private:
    struct Link;
    void stop_loop();
    static void on_connect(mosquitto* m, void* link, int result);
    static void on_disconnect(mosquitto* m, void* link, int result);
    static void on_message(mosquitto* m, void* link, const mosquitto_message* message);

    std::shared_ptr<Link> m_link;
};

} // namespace fleet
