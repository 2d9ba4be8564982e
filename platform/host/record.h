// Recording and tracing for reproducing what a person did: KV_RECORD=FILE
// writes every input event a host delivers as a tour script (script.h), with
// the time between events as waits, so KV_TOUR=FILE plays it back on the
// headless screen; KV_TRACE=messages[:NAME,...] traces messages to stderr
// (platform/win/trace.h).
#pragma once

#include <cstdio>
#include <string>

#include "platform/win/system.h"

namespace platform::record {

// Starts writing to `path` (replacing it); false with *error when it cannot
// be made, when it is the file KV_TOUR names (by any name), or when it is a
// FIFO that no program reads (refused at once, never waited on). Lines are flushed as they are
// written, so a run that crashes leaves its recording.
bool Start(const std::string& path, std::string* error);
// The person closed the program's windows from the desktop (the close box,
// a log-off): no input event carries that, so the host says so, and the
// recording ends in a `close` step where a replay closes the dialog too.
void Closed();
// Stops and closes the file; nothing happens when no recording runs.
// False, with a line for the user, when a line of the recording could not
// be written (a full disk, /dev/full): the file is incomplete.
bool Stop(std::string* error = nullptr);
bool Recording();

// The script line for an event ("move 10 20", "keydown alt", "type \"a\"").
std::string Line(const input::Event& event);

// KV_RECORD and KV_TRACE from the environment: starts what they ask for;
// false with a line for the user on a value it cannot use.
bool FromEnvironment(std::string* error);

}  // namespace platform::record
