// libmosquitto's threaded loop: callbacks on its thread, the show's calls on the main one.
#include "fleet/mqtt_channel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mosquitto.h>

namespace fleet {

namespace {

constexpr int kKeepAliveSeconds = 30;
// Reconnection waits from 1 s, doubling, up to a minute.
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 60;
constexpr int kQos = 1;

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The library is started once for the process, and never cleaned up: its thread may outlive
// a channel by a moment at exit.
void library_started() {
    static const bool started = [] {
        mosquitto_lib_init();
        return true;
    }();
    (void)started;
}

} // namespace

bool parse_broker_url(const std::string& url, BrokerAddress& address, std::string& problem) {
    std::string rest;
    if (url.rfind("mqtt://", 0) == 0) {
        rest = url.substr(7);
        address = {"", 1883, false};
    } else if (url.rfind("mqtts://", 0) == 0) {
        rest = url.substr(8);
        address = {"", 8883, true};
    } else {
        problem = "--mqtt takes mqtt://HOST[:PORT] or mqtts://HOST[:PORT]: " + url;
        return false;
    }
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find('@') != std::string::npos) {
        problem = "--mqtt takes no user or password (they belong in --mqtt-auth=FILE): " + url;
        return false;
    }
    const size_t colon = rest.rfind(':');
    address.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        char* end = nullptr;
        const long n = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end || n < 1 || n > 65535) {
            problem = "--mqtt: the port must be from 1 to 65535: " + url;
            return false;
        }
        address.port = static_cast<int>(n);
    }
    if (address.host.empty() || address.host.find('/') != std::string::npos) {
        problem = "--mqtt: no host in " + url;
        return false;
    }
    return true;
}

bool read_broker_login(const std::string& path, std::string& user, std::string& password,
                       std::string& problem) {
    std::ifstream in(path);
    if (!in) {
        problem = "--mqtt-auth: can't read " + path;
        return false;
    }
    std::getline(in, user);
    std::getline(in, password);
    if (!user.empty() && user.back() == '\r') user.pop_back();
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (user.empty()) {
        problem = "--mqtt-auth: " + path + " has no user on its first line";
        return false;
    }
    return true;
}

bool valid_device_name(const std::string& name) {
    return !name.empty() && name.find_first_of("/+#") == std::string::npos;
}

MqttChannel::MqttChannel() {
    library_started();
}

MqttChannel::~MqttChannel() {
    stop_loop();
}

void MqttChannel::stop_loop() {
    {
        std::lock_guard<std::mutex> held(m_lock);
        m_stopping = true;
    }
    m_stop_asked.notify_all();
    if (m_starter.joinable()) m_starter.join();
    if (!m_client) return;
    bool connected;
    {
        std::lock_guard<std::mutex> held(m_lock);
        connected = m_connected;
    }
    // A loop waiting to try a broker again is stopped rather than waited for.
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, !connected);
    mosquitto_destroy(m_client);
    m_client = nullptr;
}

bool MqttChannel::start(const BrokerAddress& address, const std::string& user,
                        const std::string& password, const std::string& device,
                        const std::string& will, std::string& problem) {
    const std::string base = "lumivox/" + device + "/";
    m_status_topic = base + "status";
    m_command_topic = base + "command";
    m_screenshot_topic = base + "screenshot";
    m_where =
        (address.tls ? "mqtts://" : "mqtt://") + address.host + ":" + std::to_string(address.port);
    m_client = mosquitto_new(nullptr, true, this);
    if (!m_client) {
        problem = "the MQTT client cannot be made";
        return false;
    }
    mosquitto_connect_callback_set(m_client, on_connect);
    mosquitto_disconnect_callback_set(m_client, on_disconnect);
    mosquitto_message_callback_set(m_client, on_message);
    mosquitto_reconnect_delay_set(m_client, kFirstRetrySeconds, kLongestRetrySeconds, true);
    int rc = mosquitto_will_set(m_client, m_status_topic.c_str(), static_cast<int>(will.size()),
                                will.data(), kQos, true);
    if (rc == MOSQ_ERR_SUCCESS && !user.empty())
        rc = mosquitto_username_pw_set(m_client, user.c_str(), password.c_str());
    if (rc == MOSQ_ERR_SUCCESS && address.tls)
        rc = mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (rc != MOSQ_ERR_SUCCESS) {
        problem = std::string("MQTT: ") + mosquitto_strerror(rc);
        return false;
    }
    // The first connection is made on a thread of its own: looking up the broker's name may
    // take seconds, and a broker that is not there yet is tried again with the same waits as
    // the library's after a loss. Once it answers, the library's loop takes over.
    m_starter = std::thread([this, host = address.host, port = address.port] {
        unsigned wait = kFirstRetrySeconds;
        for (;;) {
            const int rc = mosquitto_connect(m_client, host.c_str(), port, kKeepAliveSeconds);
            std::unique_lock<std::mutex> held(m_lock);
            if (m_stopping) return;
            if (rc == MOSQ_ERR_SUCCESS) break;
            if (!m_loss_told)
                std::fprintf(stderr,
                             "The broker %s is not there yet (%s); the show goes on and tries "
                             "again\n",
                             m_where.c_str(), mosquitto_strerror(rc));
            m_loss_told = true;
            if (m_stop_asked.wait_for(held, std::chrono::seconds(wait),
                                      [this] { return m_stopping; }))
                return;
            wait = std::min(wait * 2, kLongestRetrySeconds);
        }
        if (mosquitto_loop_start(m_client) != MOSQ_ERR_SUCCESS)
            std::fprintf(stderr, "The MQTT channel cannot start its thread; the show goes on\n");
    });
    return true;
}

void MqttChannel::on_connect(mosquitto* m, void* self, int result) {
    auto* c = static_cast<MqttChannel*>(self);
    std::lock_guard<std::mutex> held(c->m_lock);
    if (result != 0) {
        // Said once: the same refusal comes at every retry.
        if (!c->m_refusal_told)
            std::fprintf(stderr, "The broker %s refused the player: %s; the show goes on\n",
                         c->m_where.c_str(), mosquitto_connack_string(result));
        c->m_refusal_told = true;
        return;
    }
    if (c->m_loss_told) std::fprintf(stderr, "The broker %s is reached\n", c->m_where.c_str());
    c->m_loss_told = false;
    c->m_refusal_told = false;
    c->m_connected = true;
    mosquitto_subscribe(m, nullptr, c->m_command_topic.c_str(), kQos);
    if (!c->m_status.empty())
        mosquitto_publish(m, nullptr, c->m_status_topic.c_str(),
                          static_cast<int>(c->m_status.size()), c->m_status.data(), kQos, true);
}

void MqttChannel::on_disconnect(mosquitto*, void* self, int result) {
    auto* c = static_cast<MqttChannel*>(self);
    std::lock_guard<std::mutex> held(c->m_lock);
    const bool was_connected = c->m_connected;
    c->m_connected = false;
    if (result == 0 || !was_connected || c->m_loss_told) return;
    std::fprintf(stderr, "The broker %s is gone; the show goes on and tries again\n",
                 c->m_where.c_str());
    c->m_loss_told = true;
}

void MqttChannel::on_message(mosquitto*, void* self, const mosquitto_message* message) {
    auto* c = static_cast<MqttChannel*>(self);
    // Only the device's own command topic is subscribed; anything else is not for it.
    if (!message->topic || c->m_command_topic != message->topic) return;
    std::string text(static_cast<const char*>(message->payload),
                     static_cast<size_t>(message->payloadlen > 0 ? message->payloadlen : 0));
    std::lock_guard<std::mutex> held(c->m_lock);
    // A flood of commands cannot grow without bound while the show is busy.
    if (c->m_commands.size() < 64) c->m_commands.push_back(trimmed(text));
}

void MqttChannel::publish_status(const std::string& json) {
    std::lock_guard<std::mutex> held(m_lock);
    m_status = json;
    if (!m_client || !m_connected) return;
    mosquitto_publish(m_client, nullptr, m_status_topic.c_str(), static_cast<int>(json.size()),
                      json.data(), kQos, true);
}

void MqttChannel::publish_screenshot(const std::vector<uint8_t>& png) {
    std::lock_guard<std::mutex> held(m_lock);
    if (!m_client || !m_connected) return;
    mosquitto_publish(m_client, nullptr, m_screenshot_topic.c_str(), static_cast<int>(png.size()),
                      png.data(), kQos, false);
}

std::optional<std::string> MqttChannel::next_command() {
    std::lock_guard<std::mutex> held(m_lock);
    if (m_commands.empty()) return std::nullopt;
    std::string command = std::move(m_commands.front());
    m_commands.pop_front();
    return command;
}

void MqttChannel::stop(const std::string& last) {
    if (!m_client) return;
    publish_status(last);
    stop_loop();
}

} // namespace fleet
