/*
 * Loads a library once and looks up its functions; a failed load is not retried, later calls
 * repeating its outcome.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace mz {

bool TSharedLibrary::Open() {
    std::call_once(FOnce, [this] {
        FHandle = dlopen(FName, RTLD_NOW | RTLD_LOCAL);
        if (!FHandle) {
            // Reading dlerror clears it, so one call's result is kept.
            const char* why = dlerror();
            FError = why ? why : FName;
        }
    });
    return FHandle != nullptr;
}

void* TSharedLibrary::Find(const char* symbol) {
    if (!FHandle) return nullptr;
    void* found = dlsym(FHandle, symbol);
    if (!found) FError = std::string(FName) + " : " + symbol + " introuvable";
    return found;
}

} // namespace mz
