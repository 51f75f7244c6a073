// One object of an interface that the whole process uses (the clipboard, the message sink, the
// settings store, …): a default object until the program, a tool or a test installs another.
#pragma once

#include <atomic>

namespace orvane {

// `Default` is made on first use and lives until the process ends. Current and Install may be
// called from any thread.
template <class Interface, class Default>
class ProcessWide {
public:
    static Interface& Current() {
        Interface* installed = installed_.load();
        return installed ? *installed : DefaultObject();
    }
    // Installs `object` (nullptr: the default again) and returns the one installed before
    // (nullptr for the default).
    static Interface* Install(Interface* object) { return installed_.exchange(object); }
    static Default& DefaultObject() {
        static Default object;
        return object;
    }

private:
    static inline std::atomic<Interface*> installed_{nullptr};
};

// Installs an object through `Set` for the lifetime of the guard and puts the previous one back.
template <class Interface, Interface* (*Set)(Interface*)>
class ScopedInstall {
public:
    explicit ScopedInstall(Interface& object) : previous_(Set(&object)) {}
    ~ScopedInstall() { Set(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    Interface* previous_;
};

}  // namespace orvane
