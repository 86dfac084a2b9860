#pragma once

// Why the client ends without the libraries' exit-time destructors: Qt
// Multimedia 6.4's PulseAudio engines live in static objects and, when
// destroyed, disconnect from the sound server without their main loop's
// lock while the loop's thread still runs. If that thread is handling the
// server's last messages then (a stream that just ended, a device change),
// both free the same objects and libpulse aborts the process.

// Flushes the standard streams, runs a sanitizer build's leak check (which
// would otherwise run at exit), and ends the process with `status` without
// the exit-time destructors.
[[noreturn]] void end_process(int status);

// Whether end_process runs that leak check (a sanitizer build outside Windows).
bool end_process_checks_leaks();
