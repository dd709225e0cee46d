// KVXCHECK.COM's run: reads the command tail, checks, ends the program
// with the errorlevel.
#pragma once

[[noreturn]] void kvxcheck_main();
