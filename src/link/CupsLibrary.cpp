/*
 * Loads the print system's client library at run time and fills a table with pointers to the
 * functions the program calls. load opens the library, looks up each name into its field of
 * CupsLibrary, and gives nothing when the library or any one name is missing. cupsLibrary keeps
 * that result in a function-local static, so the loading runs at most once and every later caller
 * gets the same table or nullptr.
 */
#include "link/CupsLibrary.h"

#include <dlfcn.h>
#include <optional>

namespace {

// The cast goes to the field's own pointer type, deduced from the reference, so each pointer keeps
// the header's signature.
template <typename Function> bool find(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

std::optional<CupsLibrary> load()
{
    // Never closed: the library keeps per-thread state and exit handlers of its own.
    void *handle = ::dlopen(CupsLibraryName, RTLD_NOW | RTLD_LOCAL);
    // With RTLD_NOW the library's own symbols are resolved here, at the open, and not at a later
    // call.
    if (!handle)
        return std::nullopt;
    CupsLibrary l{};
    // The chain stops at the first name not found, leaving later fields null; that whole table is
    // then thrown away.
    const bool all =
        find(handle, "cupsCancelJob2", l.cancelJob2) && find(handle, "cupsCreateJob", l.createJob) &&
        find(handle, "cupsDoRequest", l.doRequest) && find(handle, "cupsEncryption", l.encryption) &&
        find(handle, "cupsFinishDocument", l.finishDocument) && find(handle, "cupsLastError", l.lastError) &&
        find(handle, "cupsLastErrorString", l.lastErrorString) && find(handle, "cupsServer", l.server) &&
        find(handle, "cupsSetPasswordCB2", l.setPasswordCB2) && find(handle, "cupsSetServer", l.setServer) &&
        find(handle, "cupsStartDocument", l.startDocument) &&
        find(handle, "cupsWriteRequestData", l.writeRequestData) &&
        find(handle, "httpAssembleURIf", l.assembleURIf) && find(handle, "httpClose", l.close) &&
        find(handle, "httpConnect2", l.connect2) && find(handle, "httpError", l.error) &&
        find(handle, "httpSetTimeout", l.setTimeout) && find(handle, "ippAddString", l.addString) &&
        find(handle, "ippAddStrings", l.addStrings) && find(handle, "ippDelete", l.deleteMessage) &&
        find(handle, "ippFindAttribute", l.findAttribute) &&
        find(handle, "ippFindNextAttribute", l.findNextAttribute) &&
        find(handle, "ippGetBoolean", l.getBoolean) && find(handle, "ippGetInteger", l.getInteger) &&
        find(handle, "ippGetString", l.getString) && find(handle, "ippNewRequest", l.newRequest) &&
        find(handle, "ippPort", l.port);
    if (!all)
        return std::nullopt;
    return l;
}

} // namespace

const CupsLibrary *cupsLibrary()
{
    // Loaded once, by whichever thread asks first; never changed after.
    static const std::optional<CupsLibrary> loaded = load();
    // Callers must check for nullptr, which stands for a library absent or lacking a function.
    return loaded ? &*loaded : nullptr;
}
