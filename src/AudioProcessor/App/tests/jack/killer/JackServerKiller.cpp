// Kills a JACK server a set time after a client of the application registers
// with it, or after the application's first port appears: a server that dies
// at a chosen moment of the application's reopening. A process of its own, so
// that the process under test holds only the application's JACK clients, as
// the application does.
//
//   mivo-jack-server-killer <server name> <server pid> registration|ports <delay ms>
//
// Says "listening" once its client is active on the server and "killed" once
// it has sent the server SIGTERM, or "ended first" when the server ended
// before the moment came, each on a line of its own, then ends without
// closing its client (its server is gone). Exit 2 for bad arguments,
// 1 when the server took no client within 30 s.
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

std::mutex mutex;
std::condition_variable wake;
std::optional<Clock::time_point> appeared;
bool serverEnded = false;
jack_client_t* client = nullptr;

// Not the server's, nor a client of the tests'.
bool isApplicationPort(const std::string& name)
{
    return name.rfind("system:", 0) != 0 && name.rfind("mivo-test-", 0) != 0;
}

void appear()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!appeared)
            appeared = Clock::now();
    }
    wake.notify_all();
}

void portRegistered(jack_port_id_t id, int made, void*)
{
    const jack_port_t* port = made != 0 ? jack_port_by_id(client, id) : nullptr;
    if (port != nullptr && isApplicationPort(jack_port_name(port)))
        appear();
}

void clientRegistered(const char* name, int made, void*)
{
    if (made != 0 && isApplicationPort(std::string(name) + ":"))
        appear();
}

void ended(void*)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        serverEnded = true;
    }
    wake.notify_all();
}

void say(const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[3], "registration") != 0 && std::strcmp(argv[3], "ports") != 0))
    {
        std::fprintf(stderr, "usage: %s <server name> <server pid> registration|ports <delay ms>\n", argv[0]);
        return 2;
    }
    const char* server = argv[1];
    const pid_t serverPid = static_cast<pid_t>(std::atol(argv[2]));
    const bool fromPorts = std::strcmp(argv[3], "ports") == 0;
    const auto delay = std::chrono::milliseconds(std::atol(argv[4]));

    // A loaded server may refuse a client and take the next.
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (client == nullptr && Clock::now() < end)
    {
        jack_status_t status{};
        client = jack_client_open("mivo-test-killer", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                  &status, server);
        if (client == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (client == nullptr)
        return 1;
    if (fromPorts)
        jack_set_port_registration_callback(client, &portRegistered, nullptr);
    else
        jack_set_client_registration_callback(client, &clientRegistered, nullptr);
    jack_on_shutdown(client, &ended, nullptr);
    if (jack_activate(client) != 0)
        return 1;
    say("listening");

    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [] { return appeared.has_value() || serverEnded; });
    if (!appeared)
    {
        say("ended first");
        std::_Exit(0);
    }
    // The scenario's own moment, not a wait for a condition.
    const auto at = *appeared + delay;
    lock.unlock();
    std::this_thread::sleep_until(at);
    kill(serverPid, SIGTERM);
    say("killed");
    std::_Exit(0);
}
