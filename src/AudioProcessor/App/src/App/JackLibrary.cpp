/*
 * Binds libjack at run time and forwards the JackLibrary calls to it through function pointers.
 * The single object is built on the first call of system(); its constructor opens the library,
 * looks up the symbols and folds the outcome into one flag, which loaded() returns. The forwarding
 * methods test no pointer, so a caller has to see loaded() return true before it uses them.
 */
#include "App/JackLibrary.h"

#include <dlfcn.h>
#include <type_traits>

namespace
{
class SystemJack final : public JackLibrary
{
public:
    // The library handle is not kept and dlclose is not called, so the looked-up pointers stay
    // valid until the process ends.
    SystemJack()
    {
        void* library = dlopen("libjack.so.0", RTLD_LAZY);
        // The plain name is a second try, for a machine where the versioned file cannot be opened.
        if (library == nullptr)
            library = dlopen("libjack.so", RTLD_LAZY);
        // With neither name, `found` stays false and the pointers stay null.
        if (library == nullptr)
            return;
        // `call` is deduced as a reference to the member pointer; stripping the reference gives
        // the exact type to cast to, so the member's declared signature is the one used. The
        // compiler cannot check it against libjack.
        const auto load = [&](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            found = found && call != nullptr;
        };
        // Starts true because `load` can only lower it: one missing symbol leaves it false
        // whatever the later lookups find.
        found = true;
        load(openCall, "jack_client_open");
        load(closeCall, "jack_client_close");
        load(onShutdownCall, "jack_on_shutdown");
        load(activateCall, "jack_activate");
        load(sampleRateCall, "jack_get_sample_rate");
        load(bufferSizeCall, "jack_get_buffer_size");
        load(frameTimeCall, "jack_frame_time");
        load(setProcessCall, "jack_set_process_callback");
        load(setXrunCall, "jack_set_xrun_callback");
        load(portRegisterCall, "jack_port_register");
        load(portBufferCall, "jack_port_get_buffer");
        load(portNameCall, "jack_port_name");
        load(getPortsCall, "jack_get_ports");
        load(connectCall, "jack_connect");
        load(freeCall, "jack_free");
    }

    bool loaded() const override { return found; }
    jack_client_t* open(const char* name) override
    {
        jack_status_t status{};
        // The status is dropped, so a failed opening shows to the caller only as a null client.
        return openCall(name, JackNoStartServer, &status);
    }
    int close(jack_client_t* client) override { return closeCall(client); }
    void onShutdown(jack_client_t* client, JackShutdownCallback callback, void* argument) override
    {
        onShutdownCall(client, callback, argument);
    }
    int activate(jack_client_t* client) override { return activateCall(client); }
    jack_nframes_t sampleRate(jack_client_t* client) override { return sampleRateCall(client); }
    jack_nframes_t bufferSize(jack_client_t* client) override { return bufferSizeCall(client); }
    jack_nframes_t frameTime(jack_client_t* client) override { return frameTimeCall(client); }
    int setProcess(jack_client_t* client, JackProcessCallback callback, void* argument) override
    {
        return setProcessCall(client, callback, argument);
    }
    int setXrun(jack_client_t* client, JackXRunCallback callback, void* argument) override
    {
        return setXrunCall(client, callback, argument);
    }
    jack_port_t* portRegister(jack_client_t* client, const char* name, const char* type, unsigned long flags) override
    {
        // The last argument is the buffer size, which JACK ignores for its built-in port types.
        return portRegisterCall(client, name, type, flags, 0);
    }
    void* portBuffer(jack_port_t* port, jack_nframes_t frames) override { return portBufferCall(port, frames); }
    const char* portName(const jack_port_t* port) override { return portNameCall(port); }
    const char** getPorts(jack_client_t* client, const char* type, unsigned long flags) override
    {
        // The null pattern means ports are not filtered by name, only by type and flags.
        return getPortsCall(client, nullptr, type, flags);
    }
    int connect(jack_client_t* client, const char* source, const char* destination) override
    {
        return connectCall(client, source, destination);
    }
    void freeMemory(void* memory) override { freeCall(memory); }

private:
    bool found = false;
    // Keeps the variadic form of jack_client_open, since calling a variadic function through a
    // non-variadic type is undefined.
    jack_client_t* (*openCall)(const char*, jack_options_t, jack_status_t*, ...) = nullptr;
    int (*closeCall)(jack_client_t*) = nullptr;
    void (*onShutdownCall)(jack_client_t*, JackShutdownCallback, void*) = nullptr;
    int (*activateCall)(jack_client_t*) = nullptr;
    jack_nframes_t (*sampleRateCall)(jack_client_t*) = nullptr;
    jack_nframes_t (*bufferSizeCall)(jack_client_t*) = nullptr;
    jack_nframes_t (*frameTimeCall)(const jack_client_t*) = nullptr;
    int (*setProcessCall)(jack_client_t*, JackProcessCallback, void*) = nullptr;
    int (*setXrunCall)(jack_client_t*, JackXRunCallback, void*) = nullptr;
    jack_port_t* (*portRegisterCall)(jack_client_t*, const char*, const char*, unsigned long, unsigned long) = nullptr;
    void* (*portBufferCall)(jack_port_t*, jack_nframes_t) = nullptr;
    const char* (*portNameCall)(const jack_port_t*) = nullptr;
    const char** (*getPortsCall)(jack_client_t*, const char*, const char*, unsigned long) = nullptr;
    int (*connectCall)(jack_client_t*, const char*, const char*) = nullptr;
    void (*freeCall)(void*) = nullptr;
};
} // namespace

JackLibrary& JackLibrary::system()
{
    // Never destroyed: a client left to the end of the process may still call back.
    static auto* jack = new SystemJack;
    return *jack;
}
