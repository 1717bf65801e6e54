#pragma once

#include <jack/jack.h>

// The libjack calls the JACK devices make, behind one face so that a test can
// stand in for the library (one that never answers, say). `loaded()` is
// libjack found at run time, as JUCE finds it: the program never links it.
class JackLibrary
{
public:
    virtual ~JackLibrary() = default;

    // libjack as this machine has it; its `loaded()` is false without one.
    static JackLibrary& system();

    virtual bool loaded() const = 0;
    // A client of the running server (none is started).
    virtual jack_client_t* open(const char* name) = 0;
    virtual int close(jack_client_t* client) = 0;
    virtual void onShutdown(jack_client_t* client, JackShutdownCallback callback, void* argument) = 0;
    virtual int activate(jack_client_t* client) = 0;
    virtual jack_nframes_t sampleRate(jack_client_t* client) = 0;
    virtual jack_nframes_t bufferSize(jack_client_t* client) = 0;
    // Frames since the server started.
    virtual jack_nframes_t frameTime(jack_client_t* client) = 0;
    virtual int setProcess(jack_client_t* client, JackProcessCallback callback, void* argument) = 0;
    virtual int setXrun(jack_client_t* client, JackXRunCallback callback, void* argument) = 0;
    virtual jack_port_t* portRegister(jack_client_t* client, const char* name, const char* type,
                                      unsigned long flags) = 0;
    virtual void* portBuffer(jack_port_t* port, jack_nframes_t frames) = 0;
    virtual const char* portName(const jack_port_t* port) = 0;
    // Freed with `freeMemory`.
    virtual const char** getPorts(jack_client_t* client, const char* type, unsigned long flags) = 0;
    virtual int connect(jack_client_t* client, const char* source, const char* destination) = 0;
    virtual void freeMemory(void* memory) = 0;
};
