// libmosquitto's threaded loop: callbacks on its thread, the show's calls on the main one.
#include "fleet/mqtt_channel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mosquitto.h>
#include <mutex>
#include <thread>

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

// What the channel, the library's thread and the first connection's thread share. The first
// connection's thread keeps it alive by its own reference, so that a channel that goes while
// that thread still waits on a broker (a connect that takes minutes) never waits for it.
struct MqttChannel::Link {
    mosquitto* client = nullptr;
    std::string where;
    std::string status_topic, command_topic, screenshot_topic;
    std::mutex lock; // everything below
    std::string status;
    std::deque<std::string> commands;
    bool connected = false;
    bool loop_running = false; // the library's thread runs
    bool stopping = false;     // the channel is going: nothing more is started
    bool refusal_told = false;
    bool loss_told = false;
    std::condition_variable stop_asked;

    ~Link() {
        if (client) mosquitto_destroy(client);
    }
};

MqttChannel::MqttChannel() {
    library_started();
}

MqttChannel::~MqttChannel() {
    stop_loop();
}

void MqttChannel::stop_loop() {
    if (!m_link) return;
    bool running, connected;
    {
        std::lock_guard<std::mutex> held(m_link->lock);
        m_link->stopping = true;
        running = m_link->loop_running;
        connected = m_link->connected;
    }
    m_link->stop_asked.notify_all();
    if (running) {
        // A loop waiting to try a broker again is stopped rather than waited for.
        mosquitto_disconnect(m_link->client);
        mosquitto_loop_stop(m_link->client, !connected);
    }
    m_link.reset();
}

bool MqttChannel::start(const BrokerAddress& address, const std::string& user,
                        const std::string& password, const std::string& device,
                        const std::string& will, std::string& problem) {
    auto link = std::make_shared<Link>();
    const std::string base = "lumivox/" + device + "/";
    link->status_topic = base + "status";
    link->command_topic = base + "command";
    link->screenshot_topic = base + "screenshot";
    link->where =
        (address.tls ? "mqtts://" : "mqtt://") + address.host + ":" + std::to_string(address.port);
    link->client = mosquitto_new(nullptr, true, link.get());
    if (!link->client) {
        problem = "the MQTT client cannot be made";
        return false;
    }
    mosquitto* client = link->client;
    mosquitto_connect_callback_set(client, on_connect);
    mosquitto_disconnect_callback_set(client, on_disconnect);
    mosquitto_message_callback_set(client, on_message);
    mosquitto_reconnect_delay_set(client, kFirstRetrySeconds, kLongestRetrySeconds, true);
    int rc = mosquitto_will_set(client, link->status_topic.c_str(), static_cast<int>(will.size()),
                                will.data(), kQos, true);
    if (rc == MOSQ_ERR_SUCCESS && !user.empty())
        rc = mosquitto_username_pw_set(client, user.c_str(), password.c_str());
    if (rc == MOSQ_ERR_SUCCESS && address.tls)
        rc = mosquitto_int_option(client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (rc != MOSQ_ERR_SUCCESS) {
        problem = std::string("MQTT: ") + mosquitto_strerror(rc);
        return false;
    }
    m_link = link;
    // The first connection is made on a thread of its own: looking up the broker's name may
    // take seconds, and a broker that is not there yet is tried again with the same waits as
    // the library's after a loss. Once it answers, the library's loop takes over.
    std::thread([link, host = address.host, port = address.port] {
        unsigned wait = kFirstRetrySeconds;
        std::unique_lock<std::mutex> held(link->lock, std::defer_lock);
        for (;;) {
            const int rc = mosquitto_connect(link->client, host.c_str(), port, kKeepAliveSeconds);
            held.lock();
            if (link->stopping) return;
            if (rc == MOSQ_ERR_SUCCESS) break;
            if (!link->loss_told)
                std::fprintf(stderr,
                             "The broker %s is not there yet (%s); the show goes on and tries "
                             "again\n",
                             link->where.c_str(), mosquitto_strerror(rc));
            link->loss_told = true;
            if (link->stop_asked.wait_for(held, std::chrono::seconds(wait),
                                          [&] { return link->stopping; }))
                return;
            held.unlock();
            wait = std::min(wait * 2, kLongestRetrySeconds);
        }
        // Under the lock, so that a channel that stops meanwhile finds the loop there to stop;
        // the loop's callbacks wait for the lock until then.
        link->loop_running = mosquitto_loop_start(link->client) == MOSQ_ERR_SUCCESS;
        if (!link->loop_running)
            std::fprintf(stderr, "The MQTT channel cannot start its thread; the show goes on\n");
    }).detach();
    return true;
}

void MqttChannel::on_connect(mosquitto* m, void* data, int result) {
    auto* c = static_cast<Link*>(data);
    std::lock_guard<std::mutex> held(c->lock);
    if (result != 0) {
        // Said once: the same refusal comes at every retry.
        if (!c->refusal_told)
            std::fprintf(stderr, "The broker %s refused the player: %s; the show goes on\n",
                         c->where.c_str(), mosquitto_connack_string(result));
        c->refusal_told = true;
        return;
    }
    if (c->loss_told) std::fprintf(stderr, "The broker %s is reached\n", c->where.c_str());
    c->loss_told = false;
    c->refusal_told = false;
    c->connected = true;
    mosquitto_subscribe(m, nullptr, c->command_topic.c_str(), kQos);
    if (!c->status.empty())
        mosquitto_publish(m, nullptr, c->status_topic.c_str(), static_cast<int>(c->status.size()),
                          c->status.data(), kQos, true);
}

void MqttChannel::on_disconnect(mosquitto*, void* data, int result) {
    auto* c = static_cast<Link*>(data);
    std::lock_guard<std::mutex> held(c->lock);
    const bool was_connected = c->connected;
    c->connected = false;
    if (result == 0 || !was_connected || c->loss_told) return;
    std::fprintf(stderr, "The broker %s is gone; the show goes on and tries again\n",
                 c->where.c_str());
    c->loss_told = true;
}

void MqttChannel::on_message(mosquitto*, void* data, const mosquitto_message* message) {
    auto* c = static_cast<Link*>(data);
    // Only the device's own command topic is subscribed; anything else is not for it.
    if (!message->topic || c->command_topic != message->topic) return;
    std::string text(static_cast<const char*>(message->payload),
                     static_cast<size_t>(message->payloadlen > 0 ? message->payloadlen : 0));
    std::lock_guard<std::mutex> held(c->lock);
    // A flood of commands cannot grow without bound while the show is busy.
    if (c->commands.size() < 64) c->commands.push_back(trimmed(text));
}

void MqttChannel::publish_status(const std::string& json) {
    if (!m_link) return;
    std::lock_guard<std::mutex> held(m_link->lock);
    m_link->status = json;
    if (!m_link->connected) return;
    mosquitto_publish(m_link->client, nullptr, m_link->status_topic.c_str(),
                      static_cast<int>(json.size()), json.data(), kQos, true);
}

void MqttChannel::publish_screenshot(const std::vector<uint8_t>& png) {
    if (!m_link) return;
    std::lock_guard<std::mutex> held(m_link->lock);
    if (!m_link->connected) return;
    mosquitto_publish(m_link->client, nullptr, m_link->screenshot_topic.c_str(),
                      static_cast<int>(png.size()), png.data(), kQos, false);
}

std::optional<std::string> MqttChannel::next_command() {
    if (!m_link) return std::nullopt;
    std::lock_guard<std::mutex> held(m_link->lock);
    if (m_link->commands.empty()) return std::nullopt;
    std::string command = std::move(m_link->commands.front());
    m_link->commands.pop_front();
    return command;
}

void MqttChannel::stop(const std::string& last) {
    publish_status(last);
    stop_loop();
}

} // namespace fleet
