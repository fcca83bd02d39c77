#pragma once
// The print system's client library, loaded the first time a print queue is used rather than when
// the program starts: it brings two dozen libraries of its own (encryption, name service
// discovery, authentication), which would otherwise slow every start of the command line and of
// the windows that never print to a queue.

#include <cups/cups.h>

// The client library's functions that the program calls, each typed as the library's header
// declares it.
struct CupsLibrary {
    decltype(&::cupsCancelJob2) cancelJob2;
    decltype(&::cupsCreateJob) createJob;
    decltype(&::cupsDoRequest) doRequest;
    decltype(&::cupsEncryption) encryption;
    decltype(&::cupsFinishDocument) finishDocument;
    decltype(&::cupsLastError) lastError;
    decltype(&::cupsLastErrorString) lastErrorString;
    decltype(&::cupsServer) server;
    decltype(&::cupsSetPasswordCB2) setPasswordCB2;
    decltype(&::cupsSetServer) setServer;
    decltype(&::cupsStartDocument) startDocument;
    decltype(&::cupsWriteRequestData) writeRequestData;
    decltype(&::httpAssembleURIf) assembleURIf;
    decltype(&::httpClose) close;
    decltype(&::httpConnect2) connect2;
    decltype(&::httpError) error;
    decltype(&::httpSetTimeout) setTimeout;
    decltype(&::ippAddString) addString;
    decltype(&::ippAddStrings) addStrings;
    decltype(&::ippDelete) deleteMessage;
    decltype(&::ippFindAttribute) findAttribute;
    decltype(&::ippFindNextAttribute) findNextAttribute;
    decltype(&::ippGetBoolean) getBoolean;
    decltype(&::ippGetInteger) getInteger;
    decltype(&::ippGetString) getString;
    decltype(&::ippNewRequest) newRequest;
    decltype(&::ippPort) port;
};

// The library's name as the system's loader finds it.
inline constexpr char CupsLibraryName[] = "libcups.so.2";

// The library, loaded on the first call and kept for the program's life; nullptr when it is not
// installed or lacks one of the functions.
const CupsLibrary *cupsLibrary();
