// KVXSCAN.COM's run: reads the command tail, scans, ends the program with
// the errorlevel.
#pragma once

[[noreturn]] void kvxscan_main();
