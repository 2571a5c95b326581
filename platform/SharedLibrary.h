// A system library opened at its first use instead of at program start. Sound and printing
// pull in some forty libraries between them (decoders, the audio servers' clients, TLS,
// Kerberos, service discovery); loading them all before the first frame is a large part of
// the start-up, for features the first frame never uses.
#pragma once

#include <mutex>
#include <string>

namespace mz {

class TSharedLibrary {
  public:
    // soname: the library's run-time name ("libcups.so.2"), as its package installs it.
    explicit TSharedLibrary(const char* soname) : FName(soname) {}
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;
    // Never closed: code and threads of the library may still be in use when the program
    // ends, exactly as with a library linked at start.

    // Opens it, once (safe from any thread); false when it cannot be loaded, and Error says why.
    bool Open();
    const std::string& Error() const { return FError; }
    // One function of the opened library; false (and Error set) when it lacks it.
    template <typename F> bool Bind(F*& function, const char* symbol) {
        function = reinterpret_cast<F*>(Find(symbol));
        return function != nullptr;
    }

  private:
    void* Find(const char* symbol);
    const char* FName;
    std::once_flag FOnce;
    void* FHandle = nullptr;
    std::string FError;
};

} // namespace mz
