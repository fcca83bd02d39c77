#include "link/CupsLibrary.h"

#include <dlfcn.h>
#include <optional>
#include <string>

namespace {

struct Loaded {
    std::optional<CupsLibrary> library;
    std::string why;
};

template <typename Function> bool find(void *handle, const char *name, Function &function, std::string &why)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        why = std::string(CupsLibraryName) + " has no " + name;
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // Never closed: the library keeps per-thread state and exit handlers of its own.
    void *handle = ::dlopen(CupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = ::dlerror();
        loaded.why = error ? error : CupsLibraryName;
        return loaded;
    }
    CupsLibrary l{};
    std::string &why = loaded.why;
    const bool all =
        find(handle, "cupsCancelJob2", l.cancelJob2, why) &&
        find(handle, "cupsCreateJob", l.createJob, why) && find(handle, "cupsDoRequest", l.doRequest, why) &&
        find(handle, "cupsEncryption", l.encryption, why) &&
        find(handle, "cupsFinishDocument", l.finishDocument, why) &&
        find(handle, "cupsLastError", l.lastError, why) &&
        find(handle, "cupsLastErrorString", l.lastErrorString, why) &&
        find(handle, "cupsServer", l.server, why) &&
        find(handle, "cupsSetPasswordCB2", l.setPasswordCB2, why) &&
        find(handle, "cupsSetServer", l.setServer, why) &&
        find(handle, "cupsStartDocument", l.startDocument, why) &&
        find(handle, "cupsWriteRequestData", l.writeRequestData, why) &&
        find(handle, "httpAssembleURIf", l.assembleURIf, why) && find(handle, "httpClose", l.close, why) &&
        find(handle, "httpConnect2", l.connect2, why) && find(handle, "httpError", l.error, why) &&
        find(handle, "httpSetTimeout", l.setTimeout, why) && find(handle, "ippAddString", l.addString, why) &&
        find(handle, "ippAddStrings", l.addStrings, why) && find(handle, "ippDelete", l.deleteMessage, why) &&
        find(handle, "ippFindAttribute", l.findAttribute, why) &&
        find(handle, "ippFindNextAttribute", l.findNextAttribute, why) &&
        find(handle, "ippGetBoolean", l.getBoolean, why) &&
        find(handle, "ippGetInteger", l.getInteger, why) && find(handle, "ippGetString", l.getString, why) &&
        find(handle, "ippNewRequest", l.newRequest, why) && find(handle, "ippPort", l.port, why);
    if (all)
        loaded.library = l;
    return loaded;
}

} // namespace

const CupsLibrary *cupsLibrary(const char **why)
{
    // Loaded once, by whichever thread asks first; never changed after.
    static const Loaded loaded = load();
    if (why)
        *why = loaded.why.c_str();
    return loaded.library ? &*loaded.library : nullptr;
}
